/*
 * Reads and writes one location's settings as keys in its owner file, each key suffixed with the
 * location's index, so a TLocation holds only its owner and index. The getters supply defaults,
 * the password is protected on write, and Delete moves later locations down by copying their keys.
 */
#include "model/Location.h"

#include "model/QFOFile.h"
#include "platform/Protector.h"

#include <algorithm>

namespace qfo {

std::string TLocation::Get(std::string_view name) const {
    return owner_.GetValue(IndexedKey(name, index_));
}

void TLocation::Set(std::string_view name, std::string_view value) {
    owner_.SetValue(IndexedKey(name, index_), value);
}

std::string TLocation::GetLocationType() const {
    const std::string type = Get("LocationType");
    return type.empty() ? "Local" : type;
}

std::string TLocation::GetPassword() const {
    const std::string stored = Get("Password");
    if (!IsProtectedText(stored))
        return stored;
    return UnprotectText(stored).value_or(std::string());
}

void TLocation::SetPassword(std::string_view value) {
    // An empty password is stored as empty text, not as a protected form of nothing.
    Set("Password", value.empty() ? std::string() : ProtectText(value));
}

int TLocation::GetFTPPort() const {
    const int port = owner_.GetInteger(IndexedKey("FTPPort", index_), 21);
    // A stored 70000 or -1 falls back to 21, the same as an absent key.
    return port >= 0 && port <= 65535 ? port : 21;
}

void TLocation::SetFTPPort(int value) {
    Set("FTPPort", std::to_string(value));
}

int TLocation::GetFTPDeleteOldDays() const {
    return owner_.GetInteger(IndexedKey("FTPDeleteOldDays", index_), 30);
}

void TLocation::SetFTPDeleteOldDays(int value) {
    Set("FTPDeleteOldDays", std::to_string(value));
}

void TLocation::Assign(const TLocation& source) {
    SetLocationType(source.GetLocationType());
    SetLogFileFolder(source.GetLogFileFolder());
    SetLogFileWildcard(source.GetLogFileWildcard());
    SetLogFileRecursive(source.GetLogFileRecursive());
    SetDownloadUrl(source.GetDownloadUrl());
    SetUsername(source.GetUsername());
    SetPassword(source.GetPassword());
    SetFTPPort(source.GetFTPPort());
    SetFTPPassive(source.GetFTPPassive());
    SetFTPResume(source.GetFTPResume());
    SetFTPDeleteOld(source.GetFTPDeleteOld());
    SetFTPDeleteOldDays(source.GetFTPDeleteOldDays());
    SetPrefix(source.GetPrefix());
}

void TLocation::Reset() {
    // Each setting is emptied by name; the port and the days are then written with their defaults,
    // not emptied.
    for (const char* name :
         {"LocationType", "LogFileFolder", "LogFileWildcard", "LogFileRecursive", "DownloadUrl", "Username",
          "Password", "FTPPassive", "FTPResume", "FTPDeleteOld", "Prefix"})
        Set(name, "");
    SetFTPPort(21);
    SetFTPDeleteOldDays(30);
}

void TLocation::Delete() {
    auto& locations = owner_.locations_;
    // Example: with four locations, deleting index 1 copies 2 onto 1 and 3 onto 2, then empties
    // every key of index 3 so no "[3]" values remain, and drops the last object.
    for (std::size_t i = static_cast<std::size_t>(index_) + 1; i < locations.size(); ++i)
        locations[i - 1]->Assign(*locations[i]);
    locations.back()->Reset();
    locations.pop_back(); // may free this object: nothing of it is used after this
}

std::string TLocation::GetDisplayText() const {
    std::string type = GetLocationType();
    // Upper-casing makes the test ignore case, so "local" and "Local" both count as local.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    if (type != "LOCAL")
        return GetDownloadUrl();
    std::string text = GetLogFileFolder() + "/" + GetLogFileWildcard();
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 1))
        text.erase(at, 1);
    return GetLogFileRecursive() ? text + " (recursive)" : text;
}

} // namespace qfo
