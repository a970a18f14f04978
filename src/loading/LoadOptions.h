#pragma once

#include "loading/cache/Caching.h"
#include "loading/parsing/LogParserOptions.h"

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
    // Runs of lines parsed side by side as tasks of the shared pool (platform/Tasks.h) while the loading
    // thread commits; 0 parses on the loading thread itself.
    int ParseThreads = 0;
};

// The project's values, the cache settings of the settings store, the data folders and the default parse
// threads.
TLoadOptions LoadOptionsFromProject(const TQFOFile& project);

// The fingerprint that the caches of a load with these options are written and found with.
std::string CacheFingerprint(const TLoadOptions& options);

// The parser values of the project, read with the fixed formats.
TLogParserOptions ParserOptionsFromProject(const TQFOFile& project);

// The own-domain text cut at "," and ";", blanks before each name dropped.
std::vector<std::string> SplitOwnDomains(std::string_view text);

// Runs parsed side by side: one a worker of the shared pool, up to six; 0 when the pool has no workers.
int DefaultParseThreads();

} // namespace qfo
