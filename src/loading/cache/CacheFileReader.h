#pragma once

#include "loading/parsing/LogDataRec.h"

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
    std::vector<char> Bytes;         // holds the items from Starts.front() on; reused between runs
    std::vector<std::size_t> Starts; // where each item starts, then where the last one ends
    std::size_t Count() const { return Starts.empty() ? 0 : Starts.size() - 1; }
};

// Streams the items of one cache file, plain or zipped, a block at a time: a block's CRC and the extent of
// its items are checked before any of them is handed out. Every length is checked against the bytes left
// before anything is allocated.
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
    // The bytes of the next items of the current block, at most maxItems, into run (its buffers are
    // reused), cut at markers and lengths only: the values are checked by CacheFile::DecodeItems. More when
    // items may follow, End after the last, Damaged when the next block is damaged (run is then empty).
    TCutEnd CutRecords(TRecordRun& run, std::size_t maxItems);

private:
    void OpenZipEntry(const std::filesystem::path& path);
    void CheckHeader();
    // Makes count bytes readable at pos_, reading at least a step more when it reads; false when the data
    // ends before.
    bool Ensure(std::size_t count);
    void Grow(std::size_t count);
    // Checks the next block and makes it current; false at the end of the file. Raises on damage.
    bool NextBlock();
    // The current block's items are used up: the next block is current, or the file is finished (false).
    bool HasItems();
    [[noreturn]] void Damaged() const;

    std::filesystem::path path_;
    std::unique_ptr<TFileByteSource> file_;
    std::unique_ptr<TZipEntryReader> zip_;
    TByteSource* source_ = nullptr;
    // Bytes the source still holds, as far as it is known.
    std::uint64_t sourceLeft_ = UINT64_MAX;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    // The sizes of the current block's items, measured when it was checked; the one at nextItem_ starts at
    // pos_.
    std::vector<std::size_t> itemSizes_;
    std::size_t nextItem_ = 0;
    std::uint32_t blocks_ = 0;
    bool finished_ = false;
};

} // namespace qfo
