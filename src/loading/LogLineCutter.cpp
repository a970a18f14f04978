#include "loading/LogLineCutter.h"

#include <algorithm>
#include <cstring>

namespace qfo {

TCutLine CutLine(std::string_view text) {
    // Two library scans beat one byte loop: lines usually end in LF, CR is rare elsewhere.
    std::size_t length = text.size();
    if (const void* lf = std::memchr(text.data(), '\n', text.size()))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    if (const void* cr = std::memchr(text.data(), '\r', length))
        length = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
    std::size_t consumed = length;
    if (consumed < text.size()) {
        ++consumed;
        if (consumed < text.size() && text[consumed] == '\n')
            ++consumed;
    }
    return {text.substr(0, length), consumed};
}

std::size_t FindLineStartFrom(std::string_view text, std::size_t from) {
    // A break right after an ordinary byte always ends a line; one after another break may be the LF
    // that belongs to it.
    for (std::size_t at = std::max<std::size_t>(from, 1); at < text.size(); ++at) {
        if (IsLineBreakByte(text[at]) && !IsLineBreakByte(text[at - 1]))
            return at + CutLine(text.substr(at)).Consumed;
    }
    return text.size();
}

std::size_t FindLineBeginningWith(std::string_view text, char first, std::size_t from) {
    for (std::size_t at = text.find(first, from); at != std::string_view::npos; at = text.find(first, at + 1))
        if (at == 0 || IsLineBreakByte(text[at - 1]))
            return at;
    return std::string_view::npos;
}

} // namespace qfo
