#pragma once

#include <string>
#include <string_view>

namespace qfo {

// Case-sensitive byte order: unsigned bytes up to the shorter length, then the shorter text first.
int CompareBytes(std::string_view a, std::string_view b);

// The next character of UTF-8 text at position, advancing it. A byte that does not start a valid sequence
// counts as one character of its own (Latin-1), so any input is readable.
char32_t NextChar(std::string_view text, std::size_t& position);
void AppendUtf8(std::string& out, char32_t c);

// Upper case for comparisons that ignore case: ASCII and the Latin-1 letters.
char32_t FoldCase(char32_t c);

// Equality and order ignoring case, character by character.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
// Order ignoring the case of ASCII letters only, byte by byte (unsigned).
int CompareTextAscii(std::string_view a, std::string_view b);
// Whether part occurs in text, ignoring case; an empty part occurs in every text.
bool ContainsText(std::string_view text, std::string_view part);

// ASCII letters in upper case; every other byte as it is.
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string LowerCaseAscii(std::string_view text);
std::string UpperCaseAscii(std::string_view text);
// Without blanks and control characters at both ends.
std::string_view Trim(std::string_view text);

} // namespace qfo
