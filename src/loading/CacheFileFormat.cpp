/*
 * Encodes, measures and decodes the records of a cache file. Each string is a 32-bit little-endian
 * length followed by its bytes. A record's extent comes only from its marker and its eight length
 * fields, so a reader can find where a record ends before decoding it. Decoding reads lengths
 * without checking them against any bound, so a record's full extent must be measured and buffered
 * before its fields are read back.
 */
#include "loading/CacheFileFormat.h"

#include "loading/LogLineParser.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <cstring>

namespace qfo::CacheFile {

namespace {

// No text of a parsed line is longer than the line.
constexpr std::size_t MaxTextLength = TLogLineParser::MaxLineLength;
// Day numbers of the years 1 to 9999.
constexpr double MinTime = -693594;
constexpr double MaxTime = 2958466;
// Marker, time and address; then the fixed bytes before each text: client host, user name (after the client
// flag), stem (after the method), query, reserved text (after status, reserved numbers, bytes sent, time
// taken and reserved byte), user agent, cookie, referrer.
constexpr std::size_t FixedBeforeHost = 1 + 8 + 16;
// Each entry counts the fixed bytes between the end of the previous text and the next length
// field; the fifth entry, 25, covers status 4, reserved 4, bytes sent 8, reserved 4, time taken 4
// and the reserved byte 1.
constexpr std::size_t FixedBeforeText[] = {0, 1, 1, 0, 4 + 4 + 8 + 4 + 4 + 1, 0, 0, 0};

void AppendString(std::string& out, const std::string& text) {
    AppendLittleEndian(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

} // namespace

std::string Header() {
    std::string header;
    // The first byte is the signature's length, which the reader compares before comparing the
    // text itself.
    header += static_cast<char>(Signature.size());
    header += Signature;
    header += '\0';
    AppendLittleEndian(header, Version);
    return header;
}

void AppendRecord(std::string& out, const TLogDataRec& r) {
    out += RecordMarker;
    AppendLittleEndian(out, r.Time);
    out.append(reinterpret_cast<const char*>(r.ClientIP.Bytes.data()), r.ClientIP.Bytes.size());
    AppendString(out, r.ClientHost);
    out += static_cast<char>(r.ClientIsIP ? 1 : 0);
    AppendString(out, r.UserName);
    out += static_cast<char>(r.Method);
    AppendString(out, r.UriStem);
    AppendString(out, r.UriQuery);
    AppendLittleEndian(out, r.Status);
    // The reserved numbers, the reserved byte and the reserved text are written as zeros and an
    // empty string; DecodeRecord reads them back into the Reserved fields.
    AppendLittleEndian(out, std::int32_t{0});
    AppendLittleEndian(out, r.BytesSent);
    AppendLittleEndian(out, std::int32_t{0});
    AppendLittleEndian(out, r.TimeTaken);
    out += '\0';
    AppendLittleEndian(out, std::uint32_t{0});
    AppendString(out, r.UserAgent);
    AppendString(out, r.Cookie);
    AppendString(out, r.Referrer);
}

// Walks the eight length fields in order, stepping over the fixed bytes before each; a record
// whose texts are all empty measures 25 plus 4+1+4+1+4+4+25+4+4+4+4, that is 84 bytes.
TRecordExtent MeasureRecord(const char* bytes, std::size_t available, std::size_t& length) {
    // With nothing available, the marker byte itself is the first thing missing, so one byte is
    // asked for.
    if (available == 0) {
        length = 1;
        return TRecordExtent::Short;
    }
    if (bytes[0] == Terminator)
        return TRecordExtent::End;
    if (bytes[0] != RecordMarker)
        return TRecordExtent::Damaged;
    std::size_t at = FixedBeforeHost;
    std::size_t text = 0;
    for (const std::size_t fixedBefore : FixedBeforeText) {
        at += fixedBefore;
        // The length field is not yet fully present, so the bytes up to its end are asked for; the
        // caller reads more and measures again from the marker.
        if (at + 4 > available) {
            length = at + 4;
            return TRecordExtent::Short;
        }
        text = ReadLittleEndian<std::uint32_t>(bytes + at);
        // Bounding each text by the longest line keeps a corrupt length from asking the caller for
        // up to 4 GiB more, and keeps `at` far from overflow.
        if (text > MaxTextLength)
            return TRecordExtent::Damaged;
        at += 4 + text;
    }
    length = at;
    // Even when every length field was readable, the last text may run past the available bytes;
    // `length` is then the full record size.
    return at > available ? TRecordExtent::Short : TRecordExtent::Whole;
}

// Reads without bounds checks, so `bytes` must hold the whole record as MeasureRecord measured it;
// `at` starts at 1 to skip the marker.
bool DecodeRecord(const char* bytes, TLogDataRec& r) {
    std::size_t at = 1;
    const auto number = [&]<typename T>(T& value) {
        value = ReadLittleEndian<T>(bytes + at);
        at += sizeof(T);
    };
    const auto text = [&](std::string& value) {
        const auto length = ReadLittleEndian<std::uint32_t>(bytes + at);
        value.assign(bytes + at + 4, length);
        at += 4 + length;
    };
    number(r.Time);
    std::memcpy(r.ClientIP.Bytes.data(), bytes + at, r.ClientIP.Bytes.size());
    at += r.ClientIP.Bytes.size();
    text(r.ClientHost);
    const auto isIP = static_cast<std::uint8_t>(bytes[at++]);
    text(r.UserName);
    r.Method = static_cast<std::uint8_t>(bytes[at++]);
    // Written as a negation so that a NaN time, which fails every comparison, is rejected. The
    // first fields are checked before the rest are read, so on false the record is left partly
    // filled.
    if (!(r.Time >= MinTime && r.Time < MaxTime) || isIP > 1 || r.Method > MethodOther)
        return false;
    r.ClientIsIP = isIP == 1;
    text(r.UriStem);
    text(r.UriQuery);
    number(r.Status);
    number(r.Reserved1);
    number(r.BytesSent);
    number(r.Reserved2);
    number(r.TimeTaken);
    number(r.Reserved3);
    text(r.Reserved4);
    text(r.UserAgent);
    text(r.Cookie);
    text(r.Referrer);
    return true;
}

} // namespace qfo::CacheFile
