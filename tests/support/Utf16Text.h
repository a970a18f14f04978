/*
 * Turns UTF-8 test text into the UTF-16 bytes of a file in either byte order, for tests that read
 * UTF-16 input.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo::test {

// Encodes UTF-8 text as UTF-16 in the given byte order, with a byte-order mark when asked.
inline std::string Utf16(std::string_view utf8, bool bigEndian, bool withBom) {
    // The BOM is pushed as an ordinary unit, so the byte-order step below writes it as FE FF for
    // big-endian and FF FE for little-endian.
    std::u16string units;
    if (withBom) {
        units.push_back(u'\xfeff');
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, else four.
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (int k = 1; k < length; ++k) {
            // For "é" (C3 A9): C3 & 0x1F = 3, then 3 << 6 | (A9 & 0x3F) = 0xE9.
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        }
        i += length;
        if (code >= 0x10000) {
            // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
            // giving 0xD83D then 0xDE00.
            units.push_back(static_cast<char16_t>(0xd800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xdc00 + ((code - 0x10000) & 0x3ff)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    std::string bytes;
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace qfo::test
