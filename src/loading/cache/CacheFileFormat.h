#pragma once

#include "loading/parsing/LogDataRec.h"
#include "loading/parsing/ParsedChunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// Layout of a cache file (little-endian): a length byte and the signature text, a zero byte, the format
// version as a double; then blocks, each the block marker, the length of its items, their CRC-32 and the
// items; then the end marker with the number of blocks, and nothing after it. An item is one line of the
// log or a run of them: an accepted record, a parse problem, or lines that add nothing (blank lines,
// comments, directives, other sites' lines). A string is a 32-bit length followed by its bytes. A zipped
// cache file holds these bytes as its one entry, named like the file.
//
// A block is checked whole before any of its items is handed out, so damage never reaches the model; a
// cut, a stray end marker or bytes after the end show as damage too.
namespace CacheFile {

inline constexpr std::string_view Signature = "Quarry Fen Orbit Cache File   ";
inline constexpr double Version = 2.0;
inline constexpr std::size_t HeaderSize = 40;

inline constexpr char BlockMarker = 2;
inline constexpr char EndMarker = 0;
inline constexpr std::size_t BlockHeaderSize = 1 + 4 + 4;
inline constexpr std::size_t EndSize = 1 + 4;
// Far more than the writer puts in a block: blocks end after about a megabyte of items, and the items of
// one append are at most a few lines of the longest length.
inline constexpr std::size_t MaxBlockSize = 64u << 20;

inline constexpr char RecordMarker = 1;
inline constexpr char ProblemMarker = 3;
inline constexpr char LinesMarker = 4;

// The 40 header bytes.
std::string Header();
// What goes before a block's items, and what ends the file after `blocks` blocks.
std::string BlockHeader(std::string_view items);
// The same for items of `itemsSize` bytes whose checksum (ItemsCrc32) is known.
std::string BlockHeader(std::size_t itemsSize, std::uint32_t itemsCrc32);
// The CRC-32 a block's header holds of its items.
std::uint32_t ItemsCrc32(std::string_view items);
std::string End(std::uint32_t blocks);

// Appends one item.
void AppendRecord(std::string& out, const TLogDataRec& record);
// The same, pointing the record's texts at their copies in the item, but "-", which points at a constant.
void AppendRecord(std::string& out, TLogRecordView& record);
// The size of the record's item.
std::size_t RecordItemSize(const TLogRecordView& record);
// The line is kept only as far as the list of parse problems keeps it.
void AppendProblem(std::string& out, std::string_view line, std::string_view reason);
// Room enough for the problem's item.
std::size_t ProblemItemRoom(std::string_view line, std::string_view reason);
void AppendLines(std::string& out, std::uint32_t count);
inline constexpr std::size_t LinesItemSize = 1 + 4;

// Where the item at the start of some bytes ends, read from its marker and lengths only: its length, marker
// included; 0 when the bytes end inside it or it cannot be an item (an unknown marker, a text longer than
// any line, no lines).
std::size_t MeasureItem(const char* bytes, std::size_t available);

// The items of some lines of a cache, decoded: Lines[i] stands for Lines[i].Lines lines, Bytes its item's
// size. The texts of records and problems stay in the bytes they were decoded from, but a record's "-".
// Vectors keep their room from one use to the next; only the first ...Count entries are this batch's.
struct TCachedLines {
    std::vector<TParsedLine> Lines;
    std::vector<TLogRecordView> Records;
    std::vector<TParsedProblem> Problems;
    std::size_t LineCount = 0;
    std::size_t RecordCount = 0;
    std::size_t ProblemCount = 0;

    void Clear() { LineCount = RecordCount = ProblemCount = 0; }
};

// Decodes whole items (as MeasureItem measured them) that start at bytes + starts[i], each ending where the
// next starts, after the lines already there. False at an item whose values cannot be (a time outside the
// years 1 to 9999, a client flag or method code out of range); the items before it are decoded.
bool DecodeItems(const char* bytes, const std::vector<std::size_t>& starts, TCachedLines& lines);

// Fills the record from a whole record item; false when a value cannot be one. A view's texts point into
// the bytes, but "-", which points at a constant.
bool DecodeRecord(const char* bytes, TLogDataRec& record);
bool DecodeRecord(const char* bytes, TLogRecordView& record);

} // namespace CacheFile

} // namespace qfo
