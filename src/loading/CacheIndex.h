#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// What "index.dat" records for one cached log.
struct TCacheEntry {
    std::string CacheFile;     // file name only
    std::uint64_t LogSize = 0; // the log's size when its cache was written
    std::string Fingerprint;   // of the parser settings the records were made with
};

// Log file name -> its cache, kept in log-name order. Names compare exactly: on Linux "a.log" and "A.log"
// are two files.
using TCacheIndex = std::map<std::string, TCacheEntry, std::less<>>;

// One line of "index.dat": log, cache file, log size, version text and fingerprint, separated by "|||".
namespace CacheIndexLine {

inline constexpr std::string_view Separator = "|||";
inline constexpr std::string_view VersionText = "1.00";

struct TParsed {
    std::string Log;
    TCacheEntry Entry;
    bool CurrentVersion = false;
};

// Nothing for a line without "|||" or whose cache file is not a plain "*.cache" name in the cache folder.
// A missing size reads as 0, a missing version as the current one, a missing fingerprint as empty.
std::optional<TParsed> Parse(std::string_view line);
// Nothing for a log name that cannot be stored on one line.
std::optional<std::string> Format(const std::string& log, const TCacheEntry& entry);

// A name of a file directly in the cache folder that ends in ".cache".
bool IsCacheFileName(std::string_view name);

} // namespace CacheIndexLine

} // namespace qfo
