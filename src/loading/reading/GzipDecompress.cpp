/*
 * Reads a gzip stream member by member. Read drives a small state machine: it begins a member with
 * a signature check or search and then the header. It then inflates into the caller's buffer while
 * keeping the CRC-32 and length of the output. At the member's end it checks both against the
 * trailer. Input passes through a 64 KiB buffer whose cursor (next_, available_) is shared by the
 * byte helpers and zlib, so header parsing and inflation take bytes from the same place.
 * EstimateGzipUncompressedSize scales the file size by the ratio of output to input seen over
 * roughly the first MiB.
 */
#include "loading/reading/GzipDecompress.h"

#include "platform/FileByteSource.h"
#include "platform/RawInflateStream.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <zlib.h>

namespace qfo {

namespace {

constexpr std::size_t InputBlockSize = 65536;
// Bits of the header's FLG byte.
constexpr std::uint8_t FlagHeaderCrc = 2;
constexpr std::uint8_t FlagExtra = 4;
constexpr std::uint8_t FlagName = 8;
constexpr std::uint8_t FlagComment = 16;
// The estimate stops reading once its output passes this many bytes.
constexpr std::uint64_t EstimateOutputLimit = 1048576;
constexpr std::array<std::uint8_t, 3> Signature{0x1f, 0x8b, 8}; // ID1, ID2 and CM deflate
const char* const SkippedNotice = "Bytes that are not gzip data were passed over";

[[noreturn]] void RaiseTruncated() {
    throw std::runtime_error("Unexpected end of gzip data");
}

// Trailer fields are little-endian: bytes 01 02 03 04 give 0x04030201.
std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

struct TGzipMemberReader::TInflater {
    TRawInflateStream Raw;
    z_stream& Stream = Raw.Stream();
    std::uint32_t Crc = 0;
    std::uint32_t Length = 0; // modulo 2^32, as the trailer holds it

    void Reset() {
        // Each member gets a fresh inflate state and CRC; crc32 with a null buffer yields the
        // CRC's start value.
        inflateReset(&Stream);
        Crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
        Length = 0;
    }
};

TGzipMemberReader::TGzipMemberReader(TByteSource& input, TSkippedNotice onSkipped)
    : input_(input)
    , onSkipped_(std::move(onSkipped))
    , inflater_(std::make_unique<TInflater>())
    , inputBuffer_(InputBlockSize) {}

TGzipMemberReader::~TGzipMemberReader() = default;

// Refills only when nothing is unread, and once the input returns 0 bytes it is not read again.
// consumed_ counts every byte read, so InputPosition subtracts the unread rest.
bool TGzipMemberReader::Fill() {
    if (available_ > 0) {
        return true;
    }
    if (inputEnded_) {
        return false;
    }
    const std::size_t got = input_.Read(reinterpret_cast<char*>(inputBuffer_.data()), inputBuffer_.size());
    if (got == 0) {
        inputEnded_ = true;
        return false;
    }
    next_ = 0;
    available_ = got;
    consumed_ += got;
    return true;
}

bool TGzipMemberReader::ReadByte(std::uint8_t& value) {
    if (!Fill()) {
        return false;
    }
    value = inputBuffer_[next_++];
    --available_;
    return true;
}

void TGzipMemberReader::ReadExact(std::uint8_t* dest, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (!ReadByte(dest[i])) {
            RaiseTruncated();
        }
    }
}

void TGzipMemberReader::Skip(std::size_t size) {
    while (size > 0) {
        if (!Fill()) {
            RaiseTruncated();
        }
        const std::size_t step = std::min(size, available_);
        next_ += step;
        available_ -= step;
        size -= step;
    }
}

void TGzipMemberReader::SkipZeroTerminated() {
    std::uint8_t value = 0;
    do {
        if (!ReadByte(value)) {
            RaiseTruncated();
        }
    } while (value != 0);
}

// Before the first member anything but a member is an error; after a member, FindNextMember passes over
// what lies between it and the next.
bool TGzipMemberReader::BeginMember() {
    if (anyMember_) {
        if (!FindNextMember()) {
            return false;
        }
    } else {
        // An empty input yields no member and no error. Any other input must start with the
        // signature, so a file that is not gzip fails at once instead of being searched.
        if (!Fill()) {
            return false;
        }
        for (const std::uint8_t expected : Signature) {
            std::uint8_t value = 0;
            if (!ReadByte(value) || value != expected) {
                throw std::runtime_error("Invalid gzip data");
            }
        }
    }
    ReadGzipMemberHeader();
    inflater_->Reset();
    return true;
}

// Moves past the next member's signature. Zero bytes are padding and pass quietly; any other bytes are
// passed over with a notice. False at the end of the input.
bool TGzipMemberReader::FindNextMember() {
    std::size_t matched = 0;
    bool skippedData = false;
    std::uint8_t value = 0;
    while (matched < Signature.size()) {
        if (!ReadByte(value)) {
            // A signature cut short by the input's end counts as skipped data.
            skippedData = skippedData || matched > 0;
            break;
        }
        if (value == Signature[matched]) {
            ++matched;
            continue;
        }
        skippedData = skippedData || matched > 0 || value != 0;
        // A mismatched 0x1f may itself begin a signature. For 1f 1f 8b 08, the second 1f sets
        // skippedData and keeps matched at 1; then 8b and 08 complete it, with one notice.
        matched = value == Signature[0] ? 1 : 0;
    }
    if (skippedData && onSkipped_) {
        onSkipped_(SkippedNotice);
    }
    return matched == Signature.size();
}

// Reads the header after its signature; the time, name, comment and header CRC are of no use here.
void TGzipMemberReader::ReadGzipMemberHeader() {
    std::array<std::uint8_t, 7> fixed{}; // FLG, MTIME, XFL, OS
    ReadExact(fixed.data(), fixed.size());
    const std::uint8_t flags = fixed[0];
    if (flags & FlagExtra) {
        std::array<std::uint8_t, 2> length{};
        ReadExact(length.data(), length.size());
        // XLEN, the extra field's little-endian length, says how many bytes to skip.
        Skip(static_cast<std::size_t>(length[0]) | static_cast<std::size_t>(length[1]) << 8);
    }
    if (flags & FlagName) {
        SkipZeroTerminated();
    }
    if (flags & FlagComment) {
        SkipZeroTerminated();
    }
    if (flags & FlagHeaderCrc) {
        Skip(2);
    }
}

void TGzipMemberReader::FinishMember() {
    // The trailer holds the CRC-32 of the member's output, then its length modulo 2^32.
    std::array<std::uint8_t, 8> trailer{};
    ReadExact(trailer.data(), trailer.size());
    if (LittleEndian32(trailer.data()) != inflater_->Crc) {
        throw std::runtime_error("Gzip data CRC error");
    }
    if (LittleEndian32(trailer.data() + 4) != inflater_->Length) {
        throw std::runtime_error("Gzip data length error");
    }
    // Only a member that checks out turns later member starts into a search.
    anyMember_ = true;
}

std::size_t TGzipMemberReader::Read(char* dest, std::size_t size) {
    // avail_out is a uInt, so the request is capped to keep the cast exact.
    size = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    while (size > 0) {
        if (state_ == TState::Done) {
            return 0;
        }
        if (state_ == TState::MemberStart) {
            // False means the input ended after a whole member (or held nothing), and Read returns
            // 0 from then on.
            state_ = BeginMember() ? TState::Inflating : TState::Done;
            continue;
        }
        // An input end inside a member means the stream was cut.
        if (!Fill()) {
            RaiseTruncated();
        }
        z_stream& stream = inflater_->Stream;
        stream.next_in = inputBuffer_.data() + next_;
        stream.avail_in = static_cast<uInt>(available_);
        stream.next_out = reinterpret_cast<Bytef*>(dest);
        stream.avail_out = static_cast<uInt>(size);
        const int result = inflate(&stream, Z_NO_FLUSH);
        // zlib advanced through the shared buffer; its leftover count becomes the cursor for the
        // next header or trailer read.
        const std::size_t taken = available_ - stream.avail_in;
        next_ += taken;
        available_ = stream.avail_in;
        const std::size_t produced = size - stream.avail_out;
        inflater_->Crc = static_cast<std::uint32_t>(
            crc32(inflater_->Crc, reinterpret_cast<const Bytef*>(dest), static_cast<uInt>(produced)));
        inflater_->Length += static_cast<std::uint32_t>(produced);
        if (result == Z_STREAM_END) {
            FinishMember();
            state_ = TState::MemberStart;
        } else if ((result != Z_OK && result != Z_BUF_ERROR) || (taken == 0 && produced == 0)) {
            throw std::runtime_error(std::string("Invalid gzip data: ") +
                                     (stream.msg != nullptr ? stream.msg : "damaged deflate stream"));
        }
        // Returns as soon as any output exists, possibly fewer bytes than asked; a member end with
        // no new output goes round to begin the next member.
        if (produced > 0) {
            return produced;
        }
    }
    return 0;
}

std::uint64_t EstimateGzipUncompressedSize(const std::filesystem::path& path) {
    try {
        TFileByteSource file(path);
        TGzipMemberReader reader(file);
        std::vector<char> block(InputBlockSize);
        std::uint64_t output = 0;
        // Reads until just past the limit or the end of input, so a small file is read whole and
        // the ratio is exact.
        while (output <= EstimateOutputLimit) {
            const std::size_t got = reader.Read(block.data(), block.size());
            if (got == 0) {
                break;
            }
            output += got;
        }
        // The file size is scaled by output per input byte: if 220,000 input bytes gave 1,100,000
        // output bytes, a 5,000,000-byte file is estimated at 25,000,000.
        const std::uint64_t position = reader.InputPosition();
        // No input taken, as for an empty file, gives 0 instead of a division by zero.
        if (position == 0) {
            return 0;
        }
        return static_cast<std::uint64_t>(
            std::llround(static_cast<double>(file.Size()) * static_cast<double>(output) / position));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace qfo
