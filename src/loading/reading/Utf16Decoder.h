#pragma once

#include "platform/ByteSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

enum class TLogTextEncoding {
    Bytes, // 8-bit text, read as it is
    Utf16LE,
    Utf16BE,
};

struct TLogTextSniff {
    TLogTextEncoding Encoding = TLogTextEncoding::Bytes;
    std::size_t BomLength = 0;
};

// How many bytes of a part decide its encoding.
inline constexpr std::size_t LogSniffLength = 512;

// Decides the encoding of a log from its first bytes. A UTF-16 byte-order mark decides at once; a UTF-8 one
// is 8-bit text whose mark is dropped. Without a mark the text is UTF-16 only on clear evidence: nearly every
// character has a zero byte on the same side (ASCII in UTF-16), which side telling the byte order. Anything
// else is read as 8-bit text, whatever bytes it holds: lines that make no
// sense become parse problems.
TLogTextSniff SniffLogText(std::string_view head);

// Turns UTF-16 into UTF-8. A lone surrogate or an odd last byte becomes U+FFFD.
class TUtf16Decoder : public TByteSource {
public:
    // head: bytes already taken from the input (after any byte-order mark).
    TUtf16Decoder(TByteSource& input, bool bigEndian, std::string_view head);

    std::size_t Read(char* dest, std::size_t size) override;

private:
    bool Available(std::size_t count);
    std::uint16_t UnitAt(std::size_t offset) const;
    void Encode(std::uint32_t codePoint);

    TByteSource& input_;
    bool bigEndian_;
    bool inputEnded_ = false;
    std::vector<char> buffer_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::array<char, 4> out_{};
    std::size_t outNext_ = 0;
    std::size_t outEnd_ = 0;
};

} // namespace qfo
