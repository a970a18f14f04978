/*
 * Builds a load's options from the project, the settings store's "UseCache" value and the data
 * folders, and splits the own-domain text into host names. The fixed-format date and time readers
 * are wrapped in functions of this file before the parser options store them.
 */
#include "loading/LoadOptions.h"

#include "loading/parsing/ParserFingerprint.h"
#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "platform/FixedFormats.h"
#include "platform/Tasks.h"

#include <algorithm>

namespace qfo {
namespace {

bool ReadFixedDate(std::string_view text, TDateTime& value) {
    return TryFixedStrToDate(text, value);
}

bool ReadFixedTime(std::string_view text, TDateTime& value) {
    return TryFixedStrToTime(text, value);
}

} // namespace

std::string CacheFingerprint(const TLoadOptions& options) {
    return ParserFingerprint(options.Parser, options.OwnHosts);
}

TLogParserOptions ParserOptionsFromProject(const TQFOFile& project) {
    TLogParserOptions options;
    options.TimeCorrection = project.GetTimeCorrection();
    options.ConvertToLower = project.GetConvertToLower();
    options.QueryAsFilename = project.GetQueryAsFilename();
    options.MultipleSites = project.GetMultipleSites();
    options.IndexFile = project.GetIndexFile();
    options.ReadFixedDate = ReadFixedDate;
    options.ReadFixedTime = ReadFixedTime;
    return options;
}

std::vector<std::string> SplitOwnDomains(std::string_view text) {
    std::vector<std::string> hosts;
    std::size_t start = 0;
    // The "<=" gives the text after the last separator, and an empty text, one pass: "a.com;
    // b.com" gives "a.com" and "b.com", and ",," gives nothing.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
        std::string_view host = text.substr(start, end - start);
        // Only leading spaces are dropped; trailing blanks stay part of the name.
        while (!host.empty() && host.front() == ' ')
            host.remove_prefix(1);
        if (!host.empty())
            hosts.emplace_back(host);
        start = end + 1;
    }
    return hosts;
}

int DefaultParseThreads() {
    // Capped at six: a pool of 8 workers gives 6, one of 4 gives 4.
    return static_cast<int>(std::min(TaskWorkers(), 6u));
}

TLoadOptions LoadOptionsFromProject(const TQFOFile& project) {
    TLoadOptions options;
    options.Parser = ParserOptionsFromProject(project);
    options.OwnHosts = SplitOwnDomains(project.GetOwnDomain());
    options.UseCache = VarToBool(GetRegistryCenter().Values().GetValue("UseCache")) && !project.IsSample;
    options.Cache = CacheSettingsFromRegistry();
    options.CacheFolder = GetCacheFolder();
    options.KnownFilesFileName = GetKnownFilesFileName();
    options.TempFolder = GetTempFolder();
    options.ParseThreads = DefaultParseThreads();
    return options;
}

} // namespace qfo
