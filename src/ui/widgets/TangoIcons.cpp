#include "ui/widgets/TangoIcons.h"

#include "ui/widgets/QtText.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QString>

namespace qfo {
namespace {

QIcon ReadBundledIcon(const QString& name) {
    QIcon icon;
    for (const char* size : {"16x16", "22x22", "32x32"}) {
        const QString file = QString(":/icons/tango/%1/%2.png").arg(QLatin1String(size), name);
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

// Every report frame's menu names each report with its icon, and reading an icon decodes its pictures: each
// is read once an application.
QHash<QString, QIcon>& IconsRead() {
    static auto* icons = new QHash<QString, QIcon>;
    return *icons;
}

} // namespace

QIcon BundledIcon(std::string_view name) {
    const QString key = ToQString(name);
    QHash<QString, QIcon>& icons = IconsRead();
    const auto found = icons.constFind(key);
    if (found != icons.cend())
        return *found;
    // The pictures go before the application does, with the platform they belong to.
    if (icons.isEmpty())
        qAddPostRoutine([] { IconsRead().clear(); });
    return *icons.insert(key, ReadBundledIcon(key));
}

QIcon ThemedIcon(std::string_view name) {
    return QIcon::fromTheme(ToQString(name), BundledIcon(name));
}

} // namespace qfo
