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

} // namespace CacheFile

} // namespace qfo
