/*
 * Maps a report-tree image index to one of the current style's standard icons, so the tree needs
 * no picture files of its own; several indices share one picture.
 */
#include "ui/ReportTreeIcons.h"

#include <QApplication>
#include <QStyle>

namespace qfo {

QIcon ReportTreeIcon(int imageIndex) {
    // Any index not listed below, for example 10 or 24, keeps this plain file icon.
    QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
    switch (imageIndex) {
    case 0:
        pixmap = QStyle::SP_DirIcon;
        break;
    case 1:
        pixmap = QStyle::SP_ComputerIcon;
        break;
    case 2:
    case 3:
        pixmap = QStyle::SP_FileDialogListView;
        break;
    case 4:
    case 5:
    case 6:
        pixmap = QStyle::SP_FileDialogDetailedView;
        break;
    case 7:
    case 29:
    case 31:
    case 32:
        pixmap = QStyle::SP_DriveNetIcon;
        break;
    case 8:
    case 9:
    case 25:
        pixmap = QStyle::SP_FileLinkIcon;
        break;
    case 16:
    case 17:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case 18:
        pixmap = QStyle::SP_DirLinkIcon;
        break;
    case 23:
        pixmap = QStyle::SP_DirClosedIcon;
        break;
    // -1 means no picture, so it gives an empty icon rather than the fallback.
    case -1:
        return {};
    default:
        break;
    }
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace qfo
