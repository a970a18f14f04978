/*
 * Holds the encoding sniff of a log's head and the decoder that turns UTF-16 into UTF-8. The
 * decoder buffers raw input in buffer_ between next_ and end_, refilling it through Available. It
 * keeps the UTF-8 of one code point in out_, which Read drains before it decodes the next unit, so
 * a character may be split across calls.
 */
#include "loading/reading/Utf16Decoder.h"

#include <algorithm>
#include <cstring>

namespace qfo {

namespace {

constexpr std::size_t InputBlockSize = 65536;
constexpr std::uint32_t ReplacementCharacter = 0xfffd;

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xd800 && unit <= 0xdbff;
}
bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xdc00 && unit <= 0xdfff;
}

std::uint16_t Unit(const char* bytes, bool bigEndian) {
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    const auto second = static_cast<std::uint8_t>(bytes[1]);
    return static_cast<std::uint16_t>(bigEndian ? first << 8 | second : second << 8 | first);
}

} // namespace

TLogTextSniff SniffLogText(std::string_view head) {
    head = head.substr(0, LogSniffLength);
    TLogTextSniff sniff;
    if (head.starts_with("\xef\xbb\xbf")) {
        sniff.BomLength = 3;
    } else if (head.starts_with("\xff\xfe") || head.starts_with("\xfe\xff")) {
        sniff.Encoding = head[0] == '\xff' ? TLogTextEncoding::Utf16LE : TLogTextEncoding::Utf16BE;
        sniff.BomLength = 2;
    } else {
        std::size_t zerosAtEven = 0;
        std::size_t zerosAtOdd = 0;
        for (std::size_t i = 0; i < head.size(); ++i) {
            if (head[i] == '\0') {
                // Counts zero bytes by position: even and odd indices are the first and second
                // bytes of 16-bit units.
                ++(i % 2 == 0 ? zerosAtEven : zerosAtOdd);
            }
        }
        const std::size_t units = head.size() / 2;
        // Three in four characters with a zero byte on one side, and few on the other.
        const auto manyOn = [&](std::size_t zeros, std::size_t otherZeros) {
            // With a full 512-byte head, units is 256, so one side needs at least 192 zeros and
            // the other fewer than a quarter as many as that side.
            return zeros >= 2 && 4 * zeros >= 3 * units && 4 * otherZeros < zeros;
        };
        // ASCII characters have a zero high byte, which comes second in little-endian order.
        if (manyOn(zerosAtOdd, zerosAtEven)) {
            sniff.Encoding = TLogTextEncoding::Utf16LE;
        } else if (manyOn(zerosAtEven, zerosAtOdd)) {
            sniff.Encoding = TLogTextEncoding::Utf16BE;
        }
    }
    return sniff;
}

TUtf16Decoder::TUtf16Decoder(TByteSource& input, bool bigEndian, std::string_view head)
    : input_(input)
    , bigEndian_(bigEndian)
    , buffer_(std::max(InputBlockSize, head.size())) {
    std::memcpy(buffer_.data(), head.data(), head.size());
    end_ = head.size();
}

// Makes sure count unread bytes are buffered; false when the input ends before.
bool TUtf16Decoder::Available(std::size_t count) {
    // Moves the unread bytes to the front, then fills the rest of the buffer from the input; a
    // read of 0 marks the input's end.
    while (end_ - next_ < count && !inputEnded_) {
        std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
        end_ -= next_;
        next_ = 0;
        const std::size_t got = input_.Read(buffer_.data() + end_, buffer_.size() - end_);
        inputEnded_ = got == 0;
        end_ += got;
    }
    return end_ - next_ >= count;
}

std::uint16_t TUtf16Decoder::UnitAt(std::size_t offset) const {
    return Unit(buffer_.data() + next_ + offset, bigEndian_);
}

void TUtf16Decoder::Encode(std::uint32_t codePoint) {
    outNext_ = 0;
    // Example: U+00E9 takes the two-byte form, 0xc3 then 0xa9.
    if (codePoint < 0x80) {
        out_[0] = static_cast<char>(codePoint);
        outEnd_ = 1;
    } else if (codePoint < 0x800) {
        out_[0] = static_cast<char>(0xc0 | codePoint >> 6);
        out_[1] = static_cast<char>(0x80 | (codePoint & 0x3f));
        outEnd_ = 2;
    } else if (codePoint < 0x10000) {
        out_[0] = static_cast<char>(0xe0 | codePoint >> 12);
        out_[1] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3f));
        out_[2] = static_cast<char>(0x80 | (codePoint & 0x3f));
        outEnd_ = 3;
    } else {
        out_[0] = static_cast<char>(0xf0 | codePoint >> 18);
        out_[1] = static_cast<char>(0x80 | (codePoint >> 12 & 0x3f));
        out_[2] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3f));
        out_[3] = static_cast<char>(0x80 | (codePoint & 0x3f));
        outEnd_ = 4;
    }
}

std::size_t TUtf16Decoder::Read(char* dest, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (outNext_ < outEnd_) {
            const std::size_t step = std::min(size - done, outEnd_ - outNext_);
            std::memcpy(dest + done, out_.data() + outNext_, step);
            outNext_ += step;
            done += step;
            continue;
        }
        if (!Available(2)) {
            // One byte is left that cannot make a unit: it is consumed and becomes U+FFFD.
            if (next_ < end_) { // an odd last byte
                next_ = end_;
                Encode(ReplacementCharacter);
                continue;
            }
            break;
        }
        const std::uint32_t unit = UnitAt(0);
        next_ += 2;
        // Example: units 0xd83d then 0xde00 give 0x10000 + (0x3d << 10) + 0x200 = U+1F600. A high
        // surrogate not followed by a low one becomes U+FFFD alone, and the unit after it is
        // decoded on its own.
        if (IsHighSurrogate(unit) && Available(2) && IsLowSurrogate(UnitAt(0))) {
            Encode(0x10000 + ((unit - 0xd800) << 10) + (UnitAt(0) - 0xdc00));
            next_ += 2;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            Encode(ReplacementCharacter);
        } else {
            Encode(unit);
        }
    }
    return done;
}

} // namespace qfo
