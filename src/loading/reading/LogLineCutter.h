#pragma once

#include <cstddef>
#include <string_view>

namespace qfo {

// Lines of a read block: a line ends at its first CR or LF (or at the block's end); the next line begins
// after that byte, and after one more when the break is CR LF. Every LF ends a line of its own, so blank
// lines count one by one.
struct TCutLine {
    std::string_view Text; // without its line break
    std::size_t Consumed;  // the line with its break
};

inline bool IsLineBreakByte(char c) {
    return c == '\r' || c == '\n';
}

// The line that begins at the front of text (which must not be empty).
TCutLine CutLine(std::string_view text);

// A place at or after `from` where a line begins for certain, so that a block may be parsed in pieces that
// give the same lines as reading it whole; text.size() when there is none.
std::size_t FindLineStartFrom(std::string_view text, std::size_t from);

// The first place at or after `from` where a line begins with `first` (a byte after a break, or the front
// of text); npos when there is none.
std::size_t FindLineBeginningWith(std::string_view text, char first, std::size_t from = 0);

} // namespace qfo
