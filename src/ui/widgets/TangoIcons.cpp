#include "ui/widgets/TangoIcons.h"

#include <QFile>
#include <QString>

namespace qfo {

QIcon BundledIcon(std::string_view name) {
    QIcon icon;
    for (const char* size : {"16x16", "22x22", "32x32"}) {
        const QString file = QString(":/icons/tango/%1/%2.png")
                                 .arg(QLatin1String(size), QString::fromUtf8(name.data(), name.size()));
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

QIcon ThemedIcon(std::string_view name) {
    return QIcon::fromTheme(QString::fromUtf8(name.data(), name.size()), BundledIcon(name));
}

} // namespace qfo
