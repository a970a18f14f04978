/*
 * Tells a log's format from one line by looking at a chosen blank-separated token for a '[' whose
 * ']' sits at a fixed distance.
 */
#include "loading/LogFormatDetection.h"

#include "loading/LogLineParser.h"

#include <initializer_list>

namespace qfo {
namespace {

// Start of token `index` (0-based) of a line cut at single blanks, npos past the line.
std::size_t TokenStart(std::string_view line, int index) {
    // Each step moves past the next blank, so two blanks in a row make an empty token.
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) {
        at = line.find(' ', at);
        if (at == std::string_view::npos)
            return at;
        ++at;
    }
    return at;
}

bool ClosesAt(std::string_view line, std::size_t bracket, std::size_t distance) {
    // The bounds test keeps a short line from being indexed past its end.
    return bracket + distance < line.size() && line[bracket + distance] == ']';
}

bool OpensDateBracket(std::string_view line, int token, std::initializer_list<std::size_t> distances) {
    const std::size_t bracket = TokenStart(line, token);
    if (bracket >= line.size() || line[bracket] != '[')
        return false;
    for (const std::size_t distance : distances)
        if (ClosesAt(line, bracket, distance))
            return true;
    return false;
}

} // namespace

std::uint8_t DetectLogFormat(std::string_view line) {
    if (line.starts_with('#'))
        return TLogLineParser::FormatW3C;
    // A standard "[10/Oct/2000:13:55:36 -0700]" closes at 27: after the bracket come 20
    // date-and-time bytes, a blank and five zone bytes.
    if (OpensDateBracket(line, 3, {26, 27}) || OpensDateBracket(line, 4, {27}))
        return TLogLineParser::FormatApache;
    return TLogLineParser::FormatUnknown;
}

} // namespace qfo
