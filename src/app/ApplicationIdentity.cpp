#include "app/ApplicationIdentity.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace qfo {

void SetApplicationIdentity() {
    QIcon icon;
    // Every size compiled in; each picture tells its own size.
    for (QDirIterator pictures(":/desktop/icons", {"*.png"}); pictures.hasNext();)
        icon.addFile(pictures.next());
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName("example.marrowby.QuarryFenOrbit");
}

} // namespace qfo
