/*
 * Maps registry-style key paths onto QSettings groups and stores every value as a string.
 * SettingPath turns key and name into one slash-separated path. The read, write and delete calls
 * all go through it, and Flush makes pending changes reach the file.
 */
#include "platform/SettingsBackend.h"

#include <QSettings>

namespace qfo {
namespace {

// "\SOFTWARE\Marrowby Software\Quarry Fen Orbit\Network" + "Name" -> "Network/Name"; registry keys compare
// ignoring case.
QString SettingPath(std::string_view key, std::string_view name) {
    QString path = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    const QString root = QString::fromUtf8(ProgramSettingsKey.data(), ProgramSettingsKey.size());
    // The root is stripped only at a path boundary: root plus "\Network" becomes "\Network", root
    // alone becomes empty, and root followed directly by more letters keeps its whole path.
    if (path.startsWith(root, Qt::CaseInsensitive) &&
        (path.size() == root.size() || path[root.size()] == '\\'))
        path.remove(0, root.size());
    path.replace('\\', '/');
    // Leading slashes are dropped, so the key "\SOFTWARE\Other" with name "N" becomes
    // "SOFTWARE/Other/N".
    while (path.startsWith('/'))
        path.remove(0, 1);
    if (!path.isEmpty())
        path += '/';
    return path + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

TSettingsBackend::TSettingsBackend()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Marrowby Software"),
                                            QStringLiteral("Quarry Fen Orbit"))) {}

TSettingsBackend::TSettingsBackend(const std::string& iniFile)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniFile), QSettings::IniFormat)) {}

TSettingsBackend::~TSettingsBackend() = default;

std::optional<std::string> TSettingsBackend::ReadText(std::string_view key, std::string_view name) const {
    const QVariant value = settings_->value(SettingPath(key, name));
    // A missing value gives an invalid QVariant and so nothing, as does a value of any non-string
    // type.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

void TSettingsBackend::WriteText(std::string_view key, std::string_view name, std::string_view text) {
    settings_->setValue(SettingPath(key, name),
                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TSettingsBackend::DeleteValue(std::string_view key, std::string_view name) {
    settings_->remove(SettingPath(key, name));
}

bool TSettingsBackend::Flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string TSettingsBackend::FileName() const {
    return settings_->fileName().toStdString();
}

} // namespace qfo
