/*
 * Holds a project as its raw text lines and reads and writes keyed values in them, finding each
 * key through a lower-cased index that is rebuilt lazily after lines are deleted or replaced
 * wholesale. Load parses a file into a scratch project, checks its counts, and only then takes
 * over its lines and rebuilds one location per log file set. Save first writes the counts, then
 * drops indexed lines beyond their counts, then protects passwords, and writes every line ending
 * in CRLF. Bookmarks, goals and URI replacements are numbered pairs of keys behind a count key,
 * and dates and time corrections are derived from stored keys.
 */
#include "model/QFOFile.h"

#include "model/RegistryCenter.h"
#include "platform/AtomicFile.h"
#include "platform/FixedFormats.h"
#include "platform/Protector.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

namespace qfo {

TQFOFile CurrentProject;
bool ProjectModified = false;

namespace {

// A project file is a few kilobytes; anything far larger is not one.
constexpr std::size_t MaxProjectFileSize = 16 * 1024 * 1024;
// Used by NewProject when the registry gives no domain.
constexpr const char* PlaceholderDomain = "www.example.com";

// Lowers ASCII letters only; other bytes, including non-ASCII letters, stay as they are, so those
// keys match only in the same case.
std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return result;
}

// The key is the text before the first '=', so "Password[0]=a=b" has the key "Password[0]". A line
// without '=' gives an empty key.
std::string_view NameOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

// Lines without '=' are kept on load and save but never enter the key index.
bool HasName(std::string_view line) {
    return line.find('=') != std::string_view::npos;
}

// Decimal, an optional sign in front, nothing else.
bool TryDecimal(std::string_view text, std::int64_t& result) {
    // from_chars rejects a leading '+', so it is stripped first; "+" alone then fails as empty,
    // and "12x" fails because not all of it was read.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Parameter lines are kept on one line with "|||" for each line end.
std::string EncodeLines(std::string_view text) {
    // CRLF counts as one line end, and so does a lone CR or LF: "a\r\nb\nc" becomes "a|||b|||c",
    // which DecodeLines turns back into "a\r\nb\r\nc".
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += "|||";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string DecodeLines(const std::string& text) {
    return ReplaceAll(text, "|||", "\r\n");
}

// The count that bounds the index of a stale-line candidate, chosen by the line's beginning.
struct IndexedLine {
    bool indexed = false;
    std::int64_t index = -1;
};

// "GoalName[3]=x" gives equals 11, ']' at 10 and '[' at 8, so the text between is "3". "Goal[x]=y"
// is indexed with index -1, and "Foo=a[1]" is not indexed because its key does not end in ']'.
IndexedLine ParseIndexedLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    const std::size_t open = line.find('[');
    if (equals == std::string_view::npos || equals < 2 || line[equals - 1] != ']' ||
        open == std::string_view::npos || open < 1 || open >= equals - 1)
        return {};
    IndexedLine result{true, -1};
    if (!TryDecimal(line.substr(open + 1, equals - 1 - open - 1), result.index))
        result.index = -1;
    return result;
}

} // namespace

std::string IndexedKey(std::string_view name, std::int64_t index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

TQFOFile::TQFOFile() = default;
TQFOFile::~TQFOFile() = default;

// emplace does not overwrite, so when a key appears on several lines the index keeps the earliest.
// Every call leaves the index valid.
std::ptrdiff_t TQFOFile::IndexOfName(std::string_view key) const {
    if (!indexValid_) {
        index_.clear();
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (HasName(lines_[i]))
                index_.emplace(Lower(NameOf(lines_[i])), i);
        indexValid_ = true;
    }
    const auto found = index_.find(Lower(key));
    return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::string TQFOFile::GetValue(std::string_view key) const {
    const std::ptrdiff_t at = IndexOfName(key);
    if (at < 0)
        return {};
    const std::string& line = lines_[static_cast<std::size_t>(at)];
    // Everything after the first '=' is the value, so a value may itself contain '='.
    return line.substr(line.find('=') + 1);
}

void TQFOFile::SetValue(std::string_view key, std::string_view value) {
    std::string text(value);
    // Any value that was not empty stays non-empty here, so a value of only line ends is stored as
    // blanks rather than deleting the key.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const std::ptrdiff_t at = IndexOfName(key);
    if (text.empty()) {
        if (at >= 0) {
            // Deleting shifts every later line, so the stored positions no longer hold.
            lines_.erase(lines_.begin() + at);
            InvalidateIndex();
        }
    } else if (at >= 0) {
        // The line takes the caller's spelling of the key; lookups ignore case, so they are
        // unaffected.
        lines_[static_cast<std::size_t>(at)] = std::string(key) + "=" + text;
    } else {
        lines_.push_back(std::string(key) + "=" + text);
        // IndexOfName above left the index valid, so adding the new line to it keeps it valid
        // without a rebuild.
        index_.emplace(Lower(key), lines_.size() - 1);
    }
}

int TQFOFile::GetInteger(std::string_view key, int defaultValue) const {
    std::int64_t number = 0;
    // Values outside 32 bits, such as "99999999999", read as the default, as do absent or
    // non-decimal ones.
    if (!TryDecimal(GetValue(key), number) || number < INT32_MIN || number > INT32_MAX)
        return defaultValue;
    return static_cast<int>(number);
}

int TQFOFile::GetCount(std::string_view key) const {
    return std::max(GetInteger(key, 0), 0);
}

void TQFOFile::Load() {
    Load(FileName);
}

// Parsing into a scratch project leaves this one untouched when the checks below throw.
void TQFOFile::Load(const std::string& fileName) {
    TQFOFile loaded;
    loaded.lines_ = SplitLines(DecodeText(ReadWholeFile(fileName, MaxProjectFileSize)));
    // Counts beyond the number of lines cannot be true and would make every reader loop for nothing.
    for (const char* countKey :
         {"NumOfLogFileSets", "NumberOfBookmarks", "NumberOfGoals", "NumberOfURIReplacements"})
        if (static_cast<std::size_t>(loaded.GetCount(countKey)) > loaded.lines_.size())
            throw std::runtime_error("Project file \"" + fileName + "\" is corrupt: " + countKey +
                                     " is larger than the number of lines.");
    // Each count passed the check, so the location loop below runs at most once per line of the
    // file.
    FileName = fileName;
    lines_ = std::move(loaded.lines_);
    InvalidateIndex();
    locations_.clear();
    const int count = GetCount("NumOfLogFileSets");
    for (int i = 0; i < count; ++i)
        AddLocation();
}

TLocation& TQFOFile::AddLocation() {
    // The count is read before the vector grows, so the new location's index equals its position
    // in the list.
    return *locations_.emplace_back(std::make_unique<TLocation>(*this, GetLocationCount()));
}

TLocation& TQFOFile::AddLogFileLocation(const std::string& fileName) {
    const std::filesystem::path path(fileName);
    TLocation& location = AddLocation();
    // "logs/a.log" gives the folder "logs/" and the wildcard "a.log".
    location.SetLogFileFolder(path.parent_path().string() + "/");
    location.SetLogFileWildcard(path.filename().string());
    return location;
}

void TQFOFile::Save() {
    // The count is written before RemoveStaleLines reads it, so location keys beyond the current
    // locations are dropped.
    SetValue("NumOfLogFileSets", std::to_string(GetLocationCount()));
    SetValue("Version", "2");
    RemoveStaleLines();
    ProtectPasswords();
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    WriteFileAtomically(FileName, text);
}

void TQFOFile::RemoveStaleLines() {
    const std::int64_t goals = GetNumberOfGoals();
    const std::int64_t bookmarks = GetNumberOfBookmarks();
    const std::int64_t replacements = GetNumberOfURIReplacements();
    const std::int64_t locations = GetLocationCount();
    std::erase_if(lines_, [&](const std::string& line) {
        const IndexedLine parsed = ParseIndexedLine(line);
        if (!parsed.indexed)
            return false;
        // The first letters choose the count: "GoalName[5]" is dropped when there are 5 goals or
        // fewer. Any indexed key that starts with none of the three prefixes, known or not, is
        // measured against the location count.
        const std::string start = Lower(line.substr(0, 8));
        const std::int64_t count = start.starts_with("goal")       ? goals
                                   : start.starts_with("bookmark") ? bookmarks
                                   : start.starts_with("urirepl")  ? replacements
                                                                   : locations;
        return parsed.index < 0 || parsed.index >= count;
    });
    InvalidateIndex();
}

// Passwords written in clear by an older version are stored protected from now on.
void TQFOFile::ProtectPasswords() {
    for (const auto& location : locations_) {
        // The loop runs over the current locations only; stale password lines are already gone.
        const std::string stored = GetValue(IndexedKey("Password", location->GetIndex()));
        if (!stored.empty() && !IsProtectedText(stored))
            location->SetPassword(stored);
    }
}

void TQFOFile::NewProject() {
    FileName = "Unnamed.qfo";
    lines_.clear();
    InvalidateIndex();
    locations_.clear();
    // The registry's values seed the new project's domain and index file, with fixed defaults when
    // they are empty.
    const TKeyValues& settings = GetRegistryCenter().Values();
    const std::string domain = VarToStr(settings.GetValue("QFODomains1"));
    const std::string indexFile = VarToStr(settings.GetValue("QFOIndex1"));
    SetOwnDomain(domain.empty() ? PlaceholderDomain : domain);
    SetIndexFile(indexFile.empty() ? "index.html" : indexFile);
    SetLastDays(10);
}

TDateTime TQFOFile::GetStartDate() const {
    // trunc drops the time of day, so `today` is the date as a whole day.
    return GetStartDate(std::trunc(Now()));
}

TDateTime TQFOFile::GetStopDate() const {
    return GetStopDate(std::trunc(Now()));
}

namespace {

// 1 January 100 and the day after 31 December 9999.
constexpr TDateTime FirstDay = -657434;
constexpr TDateTime EndDay = 2958466;

} // namespace

TDateTime TQFOFile::GetStartDate(TDateTime today) const {
    // LastDays takes precedence over ReadBetween: with today 45000 and LastDays 10 the start is
    // 44991, and with the stop at 45001 exactly 10 days are read.
    if (const int lastDays = GetLastDays(); lastDays != 0)
        return std::clamp(today + 1 - lastDays, FirstDay, EndDay);
    if (GetReadBetween())
        return FixedStrToDate(GetValue("StartDate"));
    return FirstDay;
}

TDateTime TQFOFile::GetStopDate(TDateTime today) const {
    if (GetLastDays() != 0)
        return today + 1;
    if (GetReadBetween())
        return FixedStrToDate(GetValue("StopDate")) + 1;
    return EndDay;
}

void TQFOFile::SetStartDate(TDateTime value) {
    SetValue("StartDate", FixedDateToStr(std::trunc(value)));
}

void TQFOFile::SetStopDate(TDateTime value) {
    SetValue("StopDate", FixedDateToStr(std::trunc(value)));
}

double TQFOFile::GetTimeCorrection() const {
    // TimeCorrHour -1 and TimeCorrMin -30 give -1.5/24 days.
    return GetInteger("TimeCorrHour", 0) / 24.0 + GetInteger("TimeCorrMin", 0) / 1440.0;
}

void TQFOFile::SetTimeCorrection(double days) {
    // A correction beyond a few days is meaningless; the bound only keeps the rounding defined.
    const double minutes = std::isfinite(days) ? std::clamp(days * 1440, -1e15, 1e15) : 0;
    const std::int64_t total = std::llround(minutes);
    // Integer division truncates toward zero, so -90 minutes store -1 hour and -30 minutes, both
    // with the same sign.
    SetValue("TimeCorrHour", std::to_string(total / 60));
    SetValue("TimeCorrMin", std::to_string(total % 60));
}

void TQFOFile::AddPair(std::string_view countKey, std::string_view first, std::string_view second,
                       std::string_view firstValue, std::string_view secondValue) {
    // The new entry takes index n, the old count, so the entries stay numbered 0 to count-1.
    const std::int64_t n = GetCount(countKey);
    SetValue(countKey, std::to_string(n + 1));
    SetValue(IndexedKey(first, n), firstValue);
    SetValue(IndexedKey(second, n), secondValue);
}

void TQFOFile::ClearPairs(std::string_view countKey, std::string_view first, std::string_view second) {
    // One pass over the lines: the first line of each entry's key goes, as if each were set empty.
    const int count = GetCount(countKey);
    std::unordered_set<std::string> doomed;
    for (int i = 0; i < count; ++i) {
        doomed.insert(Lower(IndexedKey(first, i)));
        doomed.insert(Lower(IndexedKey(second, i)));
    }
    std::erase_if(lines_, [&](const std::string& line) {
        return HasName(line) && doomed.erase(Lower(NameOf(line))) > 0;
    });
    // The erase shifted positions, and SetValue below looks keys up, so the index must be rebuilt
    // first.
    InvalidateIndex();
    // The count line stays in the file as "0"; it is not removed.
    SetValue(countKey, "0");
}

void TQFOFile::AddBookmark(std::string_view name, std::string_view params) {
    AddPair("NumberOfBookmarks", "BookmarkName", "BookmarkParams", name, EncodeLines(params));
}

TNamedParams TQFOFile::GetBookmark(int index) const {
    // An index at or beyond the count reads as empty name and parameters.
    return {GetValue(IndexedKey("BookmarkName", index)),
            DecodeLines(GetValue(IndexedKey("BookmarkParams", index)))};
}

void TQFOFile::ClearBookmarks() {
    ClearPairs("NumberOfBookmarks", "BookmarkName", "BookmarkParams");
}

void TQFOFile::AddGoal(std::string_view name, std::string_view params) {
    AddPair("NumberOfGoals", "GoalName", "GoalParams", name, EncodeLines(params));
}

TNamedParams TQFOFile::GetGoal(int index) const {
    return {GetValue(IndexedKey("GoalName", index)), DecodeLines(GetValue(IndexedKey("GoalParams", index)))};
}

void TQFOFile::ClearGoals() {
    ClearPairs("NumberOfGoals", "GoalName", "GoalParams");
}

void TQFOFile::AddURIReplacement(std::string_view search, std::string_view replace) {
    // Replacements are not encoded; SetValue turns any line ends in them into blanks.
    AddPair("NumberOfURIReplacements", "URIReplacementSearch", "URIReplacementReplace", search, replace);
}

TURIReplacement TQFOFile::GetURIReplacement(int index) const {
    return {GetValue(IndexedKey("URIReplacementSearch", index)),
            GetValue(IndexedKey("URIReplacementReplace", index))};
}

void TQFOFile::ClearURIReplacements() {
    ClearPairs("NumberOfURIReplacements", "URIReplacementSearch", "URIReplacementReplace");
}

std::string TQFOFile::JoinWithCR(std::string_view key, int count) const {
    // "a" and "b" give "a\rb\r"; an absent entry adds a lone "\r", and a count of 0 gives an empty
    // string.
    std::string result;
    for (int i = 0; i < count; ++i)
        result += GetValue(IndexedKey(key, i)) + "\r";
    return result;
}

std::string TQFOFile::GetURIReplacementSearchList() const {
    return JoinWithCR("URIReplacementSearch", GetNumberOfURIReplacements());
}

std::string TQFOFile::GetURIReplacementReplaceList() const {
    return JoinWithCR("URIReplacementReplace", GetNumberOfURIReplacements());
}

bool IsProjectFileName(const std::string& fileName) {
    // "x.Qfo" matches; a name without a dot has an empty extension and does not.
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".QFO";
}

} // namespace qfo
