#pragma once

#include "loading/FixedDateTimeStandIn.h"
#include "loading/parsing/LogLineParser.h"

#include <cstdint>

namespace qfo::test {

// The project settings that change what the parser makes of a line.
struct TParserSettings {
    bool queryAsFilename = false;
    bool convertToLower = false;
    bool multipleSites = false;
};

// A parser of one line format with the stand-in date readers and "index.html" as the index file.
inline TLogLineParser StandInParser(std::uint8_t format, const TParserSettings& s = {}) {
    TLogParserOptions options = StandInOptions();
    options.QueryAsFilename = s.queryAsFilename;
    options.ConvertToLower = s.convertToLower;
    options.MultipleSites = s.multipleSites;
    options.IndexFile = "index.html";
    TLogLineParser parser(options);
    parser.Format = format;
    return parser;
}

} // namespace qfo::test
