#pragma once

#include "loading/Caching.h"
#include "loading/LogParserOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TQFOFile;

// What one load reads with, taken from the project and the settings when it begins.
struct TLoadOptions {
    TLogParserOptions Parser;
    // The project's own domains, for logs that hold several sites.
    std::vector<std::string> OwnHosts;
    // "UseCache", except for the sample project.
    bool UseCache = false;
    TCacheSettings Cache;
    std::string CacheFolder;
    std::string KnownFilesFileName;
    std::string TempFolder;
    // Threads that parse beside the loading thread; 0 parses on the loading thread itself.
    int ParseThreads = 0;
};

// The project's values, the cache settings of the settings store, the data folders and as many parse
// threads as the machine has cores to spare.
TLoadOptions LoadOptionsFromProject(const TQFOFile& project);

// The fingerprint that the caches of a load with these options are written and found with.
std::string CacheFingerprint(const TLoadOptions& options);

// The parser values of the project, read with the fixed formats.
TLogParserOptions ParserOptionsFromProject(const TQFOFile& project);

// The own-domain text cut at "," and ";", blanks before each name dropped.
std::vector<std::string> SplitOwnDomains(std::string_view text);

// Parse threads for this machine: the cores left beside the loading, reading and cache-writing threads.
int DefaultParseThreads();

} // namespace qfo
