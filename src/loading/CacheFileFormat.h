#pragma once

#include "loading/LogDataRec.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qfo {

// Layout of a cache file (little-endian): a length byte and the signature text, a zero byte, the format
// version as a double, the records, each starting with the marker byte 1, and a zero byte at the end.
// A string is a 32-bit length followed by its bytes. A zipped cache file holds these bytes as its one entry,
// named like the file.
namespace CacheFile {

inline constexpr std::string_view Signature = "Quarry Fen Orbit Cache File   ";
inline constexpr double Version = 1.0;
inline constexpr std::size_t HeaderSize = 40;
inline constexpr char RecordMarker = 1;
inline constexpr char Terminator = 0;

// The 40 header bytes.
std::string Header();

// Appends one record with its marker.
void AppendRecord(std::string& out, const TLogDataRec& record);

// Where the record at the start of some bytes ends, read from its marker and lengths only.
enum class TRecordExtent {
    Whole,   // `length` is the record's size, marker included
    Short,   // the bytes end inside it: `length` more bytes are needed at least to measure it
    End,     // the terminator
    Damaged, // not a record: an unknown marker or a text longer than any line
};
TRecordExtent MeasureRecord(const char* bytes, std::size_t available, std::size_t& length);

// Fills the record from a whole record's bytes (as MeasureRecord measured them); false when a value cannot
// be one (a time outside the years 1 to 9999, a client flag or method code out of range).
bool DecodeRecord(const char* bytes, TLogDataRec& record);

} // namespace CacheFile

} // namespace qfo
