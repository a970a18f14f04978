#include "loading/reading/LogLineCutter.h"

#include "platform/ByteScan.h"

#include <algorithm>

namespace qfo {
namespace {

// The length of the line break at `at`: 0 at the end of text, 2 for CR LF, else 1.
std::size_t BreakLength(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

} // namespace

TCutLine CutLine(std::string_view text) {
    // One scan for either break byte, many bytes a step.
    const auto length = static_cast<std::size_t>(
        FindEitherByte(text.data(), text.data() + text.size(), '\n', '\r') - text.data());
    return {text.substr(0, length), length + BreakLength(text, length)};
}

std::size_t FindLineStartFrom(std::string_view text, std::size_t from) {
    // A CR always begins a break and an LF always ends one, so a line begins after the first break byte.
    const auto lineBreak = std::find_if(
        text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(), IsLineBreakByte);
    const auto at = static_cast<std::size_t>(lineBreak - text.begin());
    return at + BreakLength(text, at);
}

std::size_t FindLineBeginningWith(std::string_view text, char first, std::size_t from) {
    for (std::size_t at = text.find(first, from); at != std::string_view::npos; at = text.find(first, at + 1))
        if (at == 0 || IsLineBreakByte(text[at - 1]))
            return at;
    return std::string_view::npos;
}

} // namespace qfo
