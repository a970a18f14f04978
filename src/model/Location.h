#pragma once

#include <string>
#include <string_view>

namespace qfo {

class TQFOFile;

// One log location of a project. It holds no values of its own: each property is the key of its index in
// the owner's lines ("LogFileFolder[0]").
class TLocation {
public:
    TLocation(TQFOFile& owner, int index)
        : owner_(owner)
        , index_(index) {}

    TQFOFile& GetOwner() const { return owner_; }
    int GetIndex() const { return index_; }

    // "Local" when absent.
    std::string GetLocationType() const;
    void SetLocationType(std::string_view value) { Set("LocationType", value); }
    std::string GetLogFileFolder() const { return Get("LogFileFolder"); }
    void SetLogFileFolder(std::string_view value) { Set("LogFileFolder", value); }
    std::string GetLogFileWildcard() const { return Get("LogFileWildcard"); }
    void SetLogFileWildcard(std::string_view value) { Set("LogFileWildcard", value); }
    bool GetLogFileRecursive() const { return GetFlag("LogFileRecursive"); }
    void SetLogFileRecursive(bool value) { SetFlag("LogFileRecursive", value); }
    std::string GetDownloadUrl() const { return Get("DownloadUrl"); }
    void SetDownloadUrl(std::string_view value) { Set("DownloadUrl", value); }
    std::string GetUsername() const { return Get("Username"); }
    void SetUsername(std::string_view value) { Set("Username", value); }
    // Stored protected; a clear-text value of an older version reads as it is, one that cannot be turned
    // back as empty.
    std::string GetPassword() const;
    void SetPassword(std::string_view value);
    // 21 when absent or not a port number.
    int GetFTPPort() const;
    void SetFTPPort(int value);
    bool GetFTPPassive() const { return GetFlag("FTPPassive"); }
    void SetFTPPassive(bool value) { SetFlag("FTPPassive", value); }
    bool GetFTPResume() const { return GetFlag("FTPResume"); }
    void SetFTPResume(bool value) { SetFlag("FTPResume", value); }
    bool GetFTPDeleteOld() const { return GetFlag("FTPDeleteOld"); }
    void SetFTPDeleteOld(bool value) { SetFlag("FTPDeleteOld", value); }
    int GetFTPDeleteOldDays() const;
    void SetFTPDeleteOldDays(int value);
    std::string GetPrefix() const { return Get("Prefix"); }
    void SetPrefix(std::string_view value) { Set("Prefix", value); }

    // Copies every key of source through its getter and setter.
    void Assign(const TLocation& source);
    // Deletes the keys, leaving the port and the days at their defaults.
    void Reset();
    // Removes this location: later locations move down one index and the last location object is freed
    // (this object itself, when it was the last).
    void Delete();
    // The URL of a remote location; folder and wildcard of a local one.
    std::string GetDisplayText() const;

private:
    std::string Get(std::string_view name) const;
    void Set(std::string_view name, std::string_view value);
    bool GetFlag(std::string_view name) const { return Get(name) == "1"; }
    void SetFlag(std::string_view name, bool value) { Set(name, value ? "1" : ""); }

    TQFOFile& owner_;
    int index_;
};

} // namespace qfo
