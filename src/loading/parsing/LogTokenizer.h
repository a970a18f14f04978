#pragma once

#include <array>
#include <string_view>

namespace qfo {

constexpr int MaxLogTokens = 51;

// Views into the line being parsed.
using TLogTokens = std::array<std::string_view, MaxLogTokens>;

// Splits a line at single delimiters (runs give empty tokens); a token that begins with a double quote runs
// to the next double quote and loses both quotes. The last slot takes the rest of a longer line. Returns the
// index of the last token.
int SplitLogTokens(char delimiter, std::string_view line, TLogTokens& tokens);

} // namespace qfo
