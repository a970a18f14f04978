/*
 * Compares and transforms text in three ways: byte-wise, by ASCII letters in either case, and by
 * UTF-8 code points with case folding. NextChar decodes one code point, and on invalid input it
 * returns the lead byte and advances by one byte, so every loop over it makes progress. FoldCase
 * maps ASCII and Latin-1 letters to upper case, and CompareText, SameText and ContainsText are
 * built on these two. The compare functions return only -1, 0 or 1.
 */
#include "model/TextCompare.h"

#include <algorithm>
#include <cstring>

namespace qfo {

int CompareBytes(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    // memcmp is skipped when common is 0 so that it never receives the null data pointer an empty
    // view may hold.
    if (common != 0)
        if (const int order = std::memcmp(a.data(), b.data(), common); order != 0)
            return order < 0 ? -1 : 1;
    // When one text is a prefix of the other, the shorter one comes first: "ab" is before "abc".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareTextAscii(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Both bytes are upper-cased and compared unsigned, so "a" and "B" compare as 'A' against
        // 'B', giving -1, and non-ASCII bytes sort after every ASCII byte.
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

char32_t NextChar(std::string_view text, std::size_t& position) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must ensure position < text.size().
    const unsigned char lead = byteAt(position);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    // Lead bytes 0xC0, 0xC1 and those from 0xF5 up leave length at 0 and are therefore treated as
    // invalid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    }
    // A sequence cut off by the end of the text is invalid.
    bool valid = length != 0 && position + length <= text.size();
    for (int i = 1; valid && i < length; ++i) {
        const unsigned char next = byteAt(position + i);
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    valid = valid && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
            !(c >= 0xD800 && c <= 0xDFFF);
    // An invalid byte is returned as its own value. For example, a lone 0xE4 gives 0xE4, which
    // FoldCase turns into 0xC4, the same value that the valid sequence C3 84 decodes to.
    if (!valid) {
        ++position;
        return lead;
    }
    position += length;
    return c;
}

// For example, 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t FoldCase(char32_t c) {
    // Only a–z and the Latin-1 range 0xE0–0xFE (except 0xF7) move down by 32, and 0xFF maps to
    // 0x178. Both cases of a letter therefore meet at the upper-case code point, and ordering
    // follows that point.
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    return c;
}

int CompareText(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Texts are compared code point by code point, so i and j can advance by different byte
    // counts.
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(NextChar(a, i));
        const char32_t y = FoldCase(NextChar(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

bool ContainsText(std::string_view text, std::string_view part) {
    // Each character start is tried, including the end of the text, where only an empty part can
    // match. An empty part therefore returns true, even in an empty text.
    for (std::size_t start = 0;; NextChar(text, start)) {
        std::size_t i = start;
        std::size_t j = 0;
        bool same = true;
        while (same && j < part.size())
            same = i < text.size() && FoldCase(NextChar(text, i)) == FoldCase(NextChar(part, j));
        if (same)
            return true;
        if (start >= text.size())
            return false;
    }
}

// Only A–Z change, so UTF-8 sequences pass through unchanged.
std::string LowerCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return result;
}

std::string UpperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperAscii(c);
    return result;
}

std::string_view Trim(std::string_view text) {
    // Every byte up to the space character, control characters included, counts as space, while
    // bytes of 0x80 and above are kept.
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace qfo
