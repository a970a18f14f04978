#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// A log file as reading it began: a cache serves only a log that still has the size and last-write time of
// the one its records came from.
struct TLogStamp {
    std::uint64_t Size = 0;
    std::int64_t WriteTime = 0; // nanoseconds of the file system's clock
    bool operator==(const TLogStamp&) const = default;
};

// The log's stamp now; nothing when the log cannot be found.
std::optional<TLogStamp> ReadLogStamp(const std::string& log);

// What "index.dat" records for one cached log.
struct TCacheEntry {
    std::string CacheFile;   // file name only
    TLogStamp Log;           // the log when its cache was written
    std::string Fingerprint; // of the parser settings the records were made with
};

// Log file name -> its cache, kept in log-name order. Names compare exactly: on Linux "a.log" and "A.log"
// are two files.
using TCacheIndex = std::map<std::string, TCacheEntry, std::less<>>;

// One line of "index.dat": log, cache file, log size, version text, fingerprint and the log's write time,
// separated by "|||".
namespace CacheIndexLine {

inline constexpr std::string_view Separator = "|||";
inline constexpr std::string_view VersionText = "1.00";

struct TParsed {
    std::string Log;
    TCacheEntry Entry;
    bool CurrentVersion = false;
};

// Nothing for a line without "|||" or whose cache file is not a plain "*.cache" name in the cache folder.
// A missing size or write time reads as 0, a missing version as the current one, a missing fingerprint as
// empty.
std::optional<TParsed> Parse(std::string_view line);
// Nothing for a log name that cannot be stored on one line.
std::optional<std::string> Format(const std::string& log, const TCacheEntry& entry);

// A name of a file directly in the cache folder that ends in ".cache".
bool IsCacheFileName(std::string_view name);

} // namespace CacheIndexLine

} // namespace qfo
