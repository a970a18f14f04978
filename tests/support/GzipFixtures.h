/*
 * Builds gzip members by hand so tests can give readers headers with any mix of the optional
 * fields. GzipMember writes the fixed header, then the optional fields in their standard order,
 * the raw deflate body from RawDeflate and the trailer. AppendLittleEndian lays out every
 * multi-byte number.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <zlib.h>

namespace qfo::test {

struct TGzipHeaderFields {
    std::string Extra;   // FEXTRA when not empty
    std::string Name;    // FNAME when not empty
    std::string Comment; // FCOMMENT when not empty
    bool HeaderCrc = false;
};

// Deflates with no zlib wrapper, because of the negative window bits. The output is sized by
// deflateBound so that one Z_FINISH call finishes, and it is then cut to total_out.
inline std::string RawDeflate(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Appends the low `bytes` bytes of value, least significant first: 0x0102 with 2 gives 0x02 then
// 0x01.
inline void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    }
}

// One gzip member holding data, with the optional header fields given.
inline std::string GzipMember(std::string_view data, const TGzipHeaderFields& fields = {}) {
    std::string member = "\x1f\x8b\x08";
    // Each non-empty field sets its flag bit, so a Name together with HeaderCrc gives 8 | 2 = 10.
    const int flags = (fields.HeaderCrc ? 2 : 0) | (fields.Extra.empty() ? 0 : 4) |
                      (fields.Name.empty() ? 0 : 8) | (fields.Comment.empty() ? 0 : 16);
    member.push_back(static_cast<char>(flags));
    member += std::string("\x01\x02\x03\x04\x00\x03", 6); // MTIME, XFL, OS
    if (!fields.Extra.empty()) {
        AppendLittleEndian(member, static_cast<std::uint32_t>(fields.Extra.size()), 2);
        member += fields.Extra;
    }
    for (const std::string* text : {&fields.Name, &fields.Comment}) {
        if (!text->empty()) {
            member += *text;
            member.push_back('\0');
        }
    }
    if (fields.HeaderCrc) {
        // The header CRC is the CRC-32 of every header byte written so far, and only its low two
        // bytes are kept.
        AppendLittleEndian(
            member, crc32(0, reinterpret_cast<const Bytef*>(member.data()), static_cast<uInt>(member.size())),
            2);
    }
    member += RawDeflate(data);
    // The trailer is the CRC-32 of the uncompressed data, then its length, four bytes each.
    AppendLittleEndian(
        member, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())), 4);
    AppendLittleEndian(member, static_cast<std::uint32_t>(data.size()), 4);
    return member;
}

} // namespace qfo::test
