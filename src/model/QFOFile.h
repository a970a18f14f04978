#pragma once

#include "model/Location.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qfo {

// A bookmark or goal of the project: its name and its parameter lines.
struct TNamedParams {
    std::string Name;
    std::string Params;
};

// A URL rewrite rule.
struct TURIReplacement {
    std::string Search;
    std::string Replace;
};

// The project: the lines of a ".qfo" file (key "=" value) with typed access to the keys the program knows.
// Lines it does not know survive a load and a save. Keys are found ignoring case, the first line counting.
class TQFOFile {
public:
    TQFOFile();
    ~TQFOFile();
    TQFOFile(const TQFOFile&) = delete;
    TQFOFile& operator=(const TQFOFile&) = delete;

    std::string FileName;
    bool IsSample = false;

    const std::vector<std::string>& GetLines() const { return lines_; }
    // The value of the first line of the key; empty when absent.
    std::string GetValue(std::string_view key) const;
    // An empty value deletes the key's line; an absent key is added at the end, a present one replaced in
    // place. Line ends in the value become blanks, so a value always stays on its line.
    void SetValue(std::string_view key, std::string_view value);

    // Replaces the lines and locations with the file's; raises std::runtime_error (nothing changed) when it
    // cannot be read or is damaged.
    void Load();
    // The same for another file, which becomes FileName only when it loaded.
    void Load(const std::string& fileName);
    // Writes the counts and the version, drops stale indexed lines, protects clear-text passwords and
    // replaces the file whole; raises std::runtime_error (the old file kept) when it cannot be written.
    void Save();
    void NewProject();

    int GetLocationCount() const { return static_cast<int>(locations_.size()); }
    TLocation& GetLocation(int index) { return *locations_.at(static_cast<std::size_t>(index)); }
    // A new location bound to the project at the end of the list; no key changes.
    TLocation& AddLocation();
    // A new location that reads the one file: its folder and its name as the wildcard.
    TLocation& AddLogFileLocation(const std::string& fileName);

    std::string GetOwnDomain() const { return GetValue("OwnDomain"); }
    void SetOwnDomain(std::string_view value) { SetValue("OwnDomain", value); }
    std::string GetIndexFile() const { return GetValue("IndexFile"); }
    void SetIndexFile(std::string_view value) { SetValue("IndexFile", value); }
    std::string GetFileFilter() const { return GetValue("FileFilter"); }
    void SetFileFilter(std::string_view value) { SetValue("FileFilter", value); }
    std::string GetHostFilter() const { return GetValue("HostFilter"); }
    void SetHostFilter(std::string_view value) { SetValue("HostFilter", value); }
    std::string GetQueryFilter() const { return GetValue("QueryFilter"); }
    void SetQueryFilter(std::string_view value) { SetValue("QueryFilter", value); }
    std::string GetReferrerFilter() const { return GetValue("ReferrerFilter"); }
    void SetReferrerFilter(std::string_view value) { SetValue("ReferrerFilter", value); }
    std::string GetStatusFilter() const { return GetValue("StatusFilter"); }
    void SetStatusFilter(std::string_view value) { SetValue("StatusFilter", value); }

    bool GetReadBetween() const { return GetFlag("ReadBetween"); }
    void SetReadBetween(bool value) { SetFlag("ReadBetween", value); }
    bool GetConvertToLower() const { return GetFlag("ConvertToLower"); }
    void SetConvertToLower(bool value) { SetFlag("ConvertToLower", value); }
    bool GetQueryAsFilename() const { return GetFlag("QueryAsFilename"); }
    void SetQueryAsFilename(bool value) { SetFlag("QueryAsFilename", value); }
    bool GetMultipleSites() const { return GetFlag("MultipleSites"); }
    void SetMultipleSites(bool value) { SetFlag("MultipleSites", value); }
    bool GetAutoResolveIPs() const { return GetFlag("AutoResolveIPs"); }
    void SetAutoResolveIPs(bool value) { SetFlag("AutoResolveIPs", value); }
    bool GetRemoveZeroBandwidth() const { return GetFlag("RemoveZeroBandwidth"); }
    void SetRemoveZeroBandwidth(bool value) { SetFlag("RemoveZeroBandwidth", value); }

    int GetLastDays() const { return GetInteger("LastDays", 0); }
    void SetLastDays(int value) { SetValue("LastDays", std::to_string(value)); }

    // The days to read: from GetStartDate inclusive to GetStopDate exclusive, whole days. Raise
    // std::runtime_error when ReadBetween is set and a stored date is not one.
    TDateTime GetStartDate() const;
    TDateTime GetStopDate() const;
    TDateTime GetStartDate(TDateTime today) const;
    TDateTime GetStopDate(TDateTime today) const;
    // Store the whole day of the date-time.
    void SetStartDate(TDateTime value);
    void SetStopDate(TDateTime value);

    // In days; stored as whole hours and minutes of the same sign.
    double GetTimeCorrection() const;
    void SetTimeCorrection(double days);

    void AddBookmark(std::string_view name, std::string_view params);
    TNamedParams GetBookmark(int index) const;
    int GetNumberOfBookmarks() const { return GetCount("NumberOfBookmarks"); }
    void ClearBookmarks();

    void AddGoal(std::string_view name, std::string_view params);
    TNamedParams GetGoal(int index) const;
    int GetNumberOfGoals() const { return GetCount("NumberOfGoals"); }
    void ClearGoals();

    void AddURIReplacement(std::string_view search, std::string_view replace);
    TURIReplacement GetURIReplacement(int index) const;
    int GetNumberOfURIReplacements() const { return GetCount("NumberOfURIReplacements"); }
    void ClearURIReplacements();
    // Every search (or replacement) text, each followed by one CR.
    std::string GetURIReplacementSearchList() const;
    std::string GetURIReplacementReplaceList() const;

    // Integer keys read as the default when absent or not a decimal integer.
    int GetInteger(std::string_view key, int defaultValue) const;

private:
    bool GetFlag(std::string_view key) const { return GetValue(key) == "True"; }
    void SetFlag(std::string_view key, bool value) { SetValue(key, value ? "True" : ""); }
    // A count below 0 reads as 0.
    int GetCount(std::string_view key) const;
    // One pair of indexed keys per entry, counted by countKey.
    void AddPair(std::string_view countKey, std::string_view first, std::string_view second,
                 std::string_view firstValue, std::string_view secondValue);
    void ClearPairs(std::string_view countKey, std::string_view first, std::string_view second);
    std::string JoinWithCR(std::string_view key, int count) const;
    void RemoveStaleLines();
    void ProtectPasswords();

    std::ptrdiff_t IndexOfName(std::string_view key) const;
    void InvalidateIndex() const { indexValid_ = false; }

    std::vector<std::string> lines_;
    std::vector<std::unique_ptr<TLocation>> locations_;
    // First line of each lower-cased key; rebuilt after lines are deleted.
    mutable std::unordered_map<std::string, std::size_t> index_;
    mutable bool indexValid_ = false;

    friend class TLocation;
};

// "Name[index]".
std::string IndexedKey(std::string_view name, std::int64_t index);

// The current project, for the whole run.
extern TQFOFile CurrentProject;
// The current project has unsaved changes.
extern bool ProjectModified;

// A project file rather than a log: the extension ".qfo" in any letter case.
bool IsProjectFileName(const std::string& fileName);

} // namespace qfo
