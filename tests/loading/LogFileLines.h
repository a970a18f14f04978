#pragma once

#include "loading/parsing/LogLineParser.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qfo::test {

// The lines of a text cut at CR, LF or CR LF, as the loader cuts them.
inline std::vector<std::string> SplitLogLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}

// The path of a real log kept with the tests ("elastic/apache_logs", "lnav/logfile_w3c.0", ...).
inline std::string RealLogPath(std::string_view name) {
    return std::string(QFO_TEST_FIXTURES "/real-logs/").append(name);
}

// The lines of a file.
inline std::vector<std::string> ReadLogLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return SplitLogLines(buffer.str());
}

struct TLineOutcome {
    std::size_t LineNumber; // from 1
    TParseResult Result;
    std::string Reason;
};

// Feeds one log to the parser the way the builder routes lines: directives to ParseDirective, blank and other
// comment lines nowhere, the rest to ParseLine. The format comes from the first line. Calls onParsed after
// each parsed line and returns every line that was not parsed, with its reason.
template <typename OnParsed>
std::vector<TLineOutcome> FeedLog(TLogLineParser& parser, const std::vector<std::string>& lines,
                                  OnParsed&& onParsed) {
    parser.Format = !lines.empty() && lines[0].starts_with('#') ? TLogLineParser::FormatW3C
                                                                : TLogLineParser::FormatApache;
    std::vector<TLineOutcome> problems;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const bool isData = !line.starts_with('#');
        TParseResult result = TParseResult::Skipped;
        if (line.starts_with("#Fields:") || line.starts_with("#Date:"))
            result = parser.ParseDirective(line);
        else if (isData)
            result = parser.ParseLine(line);
        if (result == TParseResult::Parsed && isData)
            onParsed(i + 1);
        else if (result == TParseResult::Failed || (isData && result != TParseResult::Parsed))
            problems.push_back({i + 1, result, parser.FailReason()});
    }
    return problems;
}

} // namespace qfo::test
