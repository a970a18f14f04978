#pragma once

#include "loading/parsing/LogDataRec.h"
#include "platform/BytePieces.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qfo {

class TByteSource;
class TFileByteSource;
class TZipEntryReader;

// A cache file that is not what was written: the user is told, and the log is read instead.
class ECacheDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of some whole items of a cache file, cut apart without decoding them.
struct TRecordRun {
    TPieceView Bytes;                // the items' block, held where it was read
    std::vector<std::size_t> Starts; // where each item starts in Bytes, then where the last one ends
    std::size_t Count() const { return Starts.empty() ? 0 : Starts.size() - 1; }
};

// Streams the items of one cache file, plain or zipped, a block at a time: a block's CRC and the extent of
// its items are checked before any of them is handed out. Every length is checked against the bytes left
// before anything is allocated. The data is read in pieces (a zipped file's inflated chunks as they are), and
// a block stays in its piece unless it spans two: the items are never copied out of a piece.
class TCacheFileReader {
public:
    // Raises ECacheDamaged "Cache file not of the correct format", std::runtime_error "Cache file wrong
    // version", or the error of opening the file.
    explicit TCacheFileReader(const std::filesystem::path& path);
    ~TCacheFileReader();
    TCacheFileReader(const TCacheFileReader&) = delete;
    TCacheFileReader& operator=(const TCacheFileReader&) = delete;

    // The next record and the size of its item, passing the other items over; false after the last one.
    // Damage raises ECacheDamaged "Cache file damaged (file)"; the records of the blocks before stay good.
    bool ReadRecord(TLogDataRec& record, std::size_t& size);

    enum class TCutEnd { More, End, Damaged };
    // The next items of the current block, at most maxItems, into run (its list's room is reused; it holds
    // the block's bytes), cut at markers and lengths only: the values are checked by CacheFile::DecodeItems.
    // More when items may follow, End after the last, Damaged when the next block is damaged (run is then
    // empty).
    TCutEnd CutRecords(TRecordRun& run, std::size_t maxItems);

private:
    void OpenZipEntry(const std::filesystem::path& path);
    void CheckHeader();
    // Makes the next piece of the data current; false when the data has ended.
    bool NextPiece();
    // Reads the next count bytes into dest; false when the data ends before.
    bool Copy(char* dest, std::size_t count);
    // The next count bytes, where they are when one piece holds them, else copied together; false when the
    // data ends before.
    bool Take(std::size_t count, TPieceView& bytes);
    // Checks the next block and makes it current; false at the end of the file. Raises on damage.
    bool NextBlock();
    // The current block's items are used up: the next block is current, or the file is finished (false).
    bool HasItems();
    std::size_t ItemsLeft() const { return itemStarts_.size() - 1 - nextItem_; }
    [[noreturn]] void Damaged() const;

    std::filesystem::path path_;
    std::unique_ptr<TFileByteSource> file_;
    std::unique_ptr<TZipEntryReader> zip_;
    TByteSource* source_ = nullptr;
    // Bytes the source still holds, as far as it is known.
    std::uint64_t sourceLeft_ = UINT64_MAX;
    // Pieces read from a source that does not hand out its own, and blocks that span pieces.
    TBytePiecePool pieces_;
    TPieceView piece_; // what is left of the current piece
    // The current block's items, where each starts in it as measured when it was checked, then where the
    // last one ends: a run's starts are a slice of them. The next item to hand out is nextItem_.
    TPieceView block_;
    std::vector<std::size_t> itemStarts_;
    std::size_t nextItem_ = 0;
    std::uint32_t blocks_ = 0;
    bool finished_ = false;
};

} // namespace qfo
