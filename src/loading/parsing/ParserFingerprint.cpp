#include "loading/parsing/ParserFingerprint.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qfo {
namespace {

// Raised whenever the parser's rules change what a line gives, so that caches of the older rules are read
// again: 2 keeps byte counts of 2 GiB and more and reads W3C "-" numbers, fractions of seconds and more.
constexpr int ParserRulesRevision = 2;

} // namespace

std::string ParserFingerprint(const TLogParserOptions& options, const std::vector<std::string>& ownHosts) {
    std::string settings = std::to_string(ParserRulesRevision) + "|" +
                           std::to_string(std::llround(options.TimeCorrection * 86'400'000.0)) + "|" +
                           (options.ConvertToLower ? "1" : "0") + (options.QueryAsFilename ? "1" : "0") +
                           (options.MultipleSites ? "1" : "0") + "|" + options.IndexFile;
    if (options.MultipleSites) {
        for (const std::string& host : ownHosts)
            settings += "\n" + host;
    }
    // 64-bit FNV-1a.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : settings) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace qfo
