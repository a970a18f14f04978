#pragma once

#include "loading/parsing/LogParserOptions.h"

#include <string>
#include <vector>

namespace qfo {

// A short text that changes whenever a setting that shapes the parser's records changes (time correction,
// lower-casing, queries as file names, default document, multiple sites, and with multiple sites the own
// hosts, which decide the lines kept), and with the parser's own rules. Records stored under another
// fingerprint would not be what the parser gives now.
std::string ParserFingerprint(const TLogParserOptions& options,
                              const std::vector<std::string>& ownHosts = {});

} // namespace qfo
