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

private:
    void OpenZipEntry(const std::filesystem::path& path);
    void CheckHeader();
    // Makes count bytes readable at FPos; false when the data ends before.
    bool Ensure(std::size_t count);
    void Need(std::size_t count);
    [[noreturn]] void Damaged() const;

    // Bytes consumed since the start of the file.
    std::uint64_t Position() const { return FBufferStart + FPos; }
    std::uint8_t Byte();
    template <typename T>
    T Number();
    void String(std::string& text);

    std::filesystem::path FPath;
    std::unique_ptr<TFileByteSource> FFile;
    std::unique_ptr<TZipEntryReader> FZip;
    TByteSource* FSource = nullptr;
    // Bytes the source still holds, as far as it is known.
    std::uint64_t FSourceLeft = UINT64_MAX;
    std::vector<char> FBuffer;
    std::uint64_t FBufferStart = 0; // file position of FBuffer[0]
    std::size_t FPos = 0;
    std::size_t FEnd = 0;
    bool FFinished = false;
};

} // namespace qfo
