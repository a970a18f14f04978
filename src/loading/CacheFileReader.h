#pragma once

#include "loading/LogDataRec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace qfo {

class TByteSource;
class TFileByteSource;
class TZipEntryReader;

// The bytes of some whole records of a cache file, cut apart without decoding them.
struct TRecordRun {
    std::vector<char> Bytes;         // holds the records from Starts.front() on; reused between runs
    std::vector<std::size_t> Starts; // where each record starts, then where the last one ends
    std::size_t Count() const { return Starts.empty() ? 0 : Starts.size() - 1; }
};

// Streams the records of one cache file, plain or zipped. Every length is checked against the bytes left
// before anything is allocated.
class TCacheFileReader {
public:
    // Raises std::runtime_error "Cache file not of the correct format" or "Cache file wrong version", or the
    // error of opening the file.
    explicit TCacheFileReader(const std::filesystem::path& path);
    ~TCacheFileReader();
    TCacheFileReader(const TCacheFileReader&) = delete;
    TCacheFileReader& operator=(const TCacheFileReader&) = delete;

    // The next record and its size in bytes, marker included; false after the last one. A file that ends
    // early or holds a record that cannot be one raises std::runtime_error "Cache file damaged (file)"; the
    // records read before stay good.
    bool ReadRecord(TLogDataRec& record, std::size_t& size);

    enum class TCutEnd { More, End, Damaged };
    // The bytes of the next records, at most maxRecords, into run (its buffers are reused), cut at markers
    // and lengths only: the values are checked by CacheFile::DecodeRecord. More when records may follow,
    // End after the last, Damaged when the records stop at damage (the ones in run are whole).
    TCutEnd CutRecords(TRecordRun& run, std::size_t maxRecords);

private:
    void OpenZipEntry(const std::filesystem::path& path);
    void CheckHeader();
    // Makes count bytes readable at FPos, reading at least a block more when it reads; false when the data
    // ends before.
    bool Ensure(std::size_t count);
    // The record `at` bytes past FPos, made whole in the buffer (which may move it); false at the
    // terminator. Raises on damage.
    bool WholeRecord(std::size_t at, std::size_t& length);
    [[noreturn]] void Damaged() const;

    std::filesystem::path FPath;
    std::unique_ptr<TFileByteSource> FFile;
    std::unique_ptr<TZipEntryReader> FZip;
    TByteSource* FSource = nullptr;
    // Bytes the source still holds, as far as it is known.
    std::uint64_t FSourceLeft = UINT64_MAX;
    std::vector<char> FBuffer;
    std::size_t FPos = 0;
    std::size_t FEnd = 0;
    bool FFinished = false;
};

} // namespace qfo
