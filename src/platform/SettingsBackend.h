#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSettings;

namespace qfo {

// The key below which the program keeps its settings; the backend's file holds exactly this key, so its
// sub-keys become the groups of the file.
inline constexpr std::string_view ProgramSettingsKey = "\\SOFTWARE\\Marrowby Software\\Quarry Fen Orbit";

// Typed-as-text storage of settings: QSettings of organisation "Marrowby Software", application
// "Quarry Fen Orbit" (an INI file in the user's configuration folder), or an explicit INI file.
// Keys are registry-style paths ("\SOFTWARE\...\Network"); within ProgramSettingsKey they become groups,
// any other key becomes a group path of its own.
class TSettingsBackend {
public:
    // The program's own settings of the current user.
    TSettingsBackend();
    // The settings in the given INI file.
    explicit TSettingsBackend(const std::string& iniFile);
    ~TSettingsBackend();
    TSettingsBackend(const TSettingsBackend&) = delete;
    TSettingsBackend& operator=(const TSettingsBackend&) = delete;

    // The stored text; nothing when the value is missing or not a plain text.
    std::optional<std::string> ReadText(std::string_view key, std::string_view name) const;
    void WriteText(std::string_view key, std::string_view name, std::string_view text);
    // Removes the value; nothing happens when it is missing.
    void DeleteValue(std::string_view key, std::string_view name);

    // Writes pending changes to the file (replacing it whole); false when that failed.
    bool Flush();
    std::string FileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace qfo
