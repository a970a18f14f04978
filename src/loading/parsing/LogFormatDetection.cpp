#include "loading/parsing/LogFormatDetection.h"

#include "loading/parsing/LogLineParser.h"
#include "loading/reading/LogLineCutter.h"

#include <algorithm>
#include <initializer_list>

namespace qfo {
namespace {

// Start of token `index` (0-based) of a line cut at single blanks, npos past the line.
std::size_t TokenStart(std::string_view line, int index) {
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

// Only blanks and tabs: zero bytes and other control characters are data, which may tell no format.
bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

std::uint8_t LineFormat(std::string_view line) {
    if (OpensDateBracket(line, 3, {26, 27}) || OpensDateBracket(line, 4, {27}))
        return TLogLineParser::FormatApache;
    return TLogLineParser::FormatUnknown;
}

bool IsW3CDirective(std::string_view line) {
    static constexpr std::string_view directives[] = {
        "#Version:", "#Fields:", "#Software:", "#Date:", "#Start-Date:", "#End-Date:", "#Remark:"};
    return std::any_of(std::begin(directives), std::end(directives),
                       [&](std::string_view directive) { return line.starts_with(directive); });
}

TDetectedFormat DetectLogFormat(std::string_view text) {
    TDetectedFormat detected;
    for (std::size_t at = 0; at < text.size();) {
        const TCutLine cut = CutLine(text.substr(at));
        const std::size_t lineStart = at;
        at += cut.Consumed;
        if (IsBlank(cut.Text) || (cut.Text.starts_with('#') && !IsW3CDirective(cut.Text)))
            continue;
        detected.Format =
            IsW3CDirective(cut.Text) ? std::uint8_t{TLogLineParser::FormatW3C} : LineFormat(cut.Text);
        if (detected.Format != TLogLineParser::FormatUnknown) {
            detected.Start = detected.FirstRequestLine.empty() ? 0 : lineStart;
            return detected;
        }
        if (!detected.FirstRequestLine.empty())
            return detected;
        // The first request line may belong to another format: the line after it has the last word.
        detected.FirstRequestLine = cut.Text;
    }
    return detected;
}

} // namespace qfo
