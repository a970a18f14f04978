#include "loading/cache/CacheFileWriter.h"

#include "loading/cache/CacheFileFormat.h"
#include "platform/FileByteSink.h"
#include "platform/ZipWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qfo {

namespace {

// A block is checked whole before its items are replayed: a quarter of a megabyte keeps the reader's
// buffer small.
constexpr std::size_t BlockSize = 1 << 18;

} // namespace

TCacheFileWriter::TCacheFileWriter(std::filesystem::path tempPath, const std::string& entryName, int zipLevel)
    : FTempPath(std::move(tempPath)) {
    try {
        if (zipLevel > 0) {
            FSink = std::make_unique<TZipWriter>(FTempPath, entryName, zipLevel);
        } else {
            FSink = std::make_unique<TFileByteSink>(FTempPath);
        }
    } catch (const std::exception& error) {
        FError = error.what();
    }
    Write(CacheFile::Header());
    FBlock.reserve(BlockSize + 4096);
}

TCacheFileWriter::~TCacheFileWriter() {
    if (!FCommitted) {
        FSink.reset();
        std::error_code ignored;
        std::filesystem::remove(FTempPath, ignored);
    }
}

void TCacheFileWriter::Write(std::string_view bytes) {
    if (!FError.empty())
        return;
    try {
        FSink->Write(bytes.data(), bytes.size());
    } catch (const std::exception& error) {
        FError = error.what();
    }
}

void TCacheFileWriter::WriteBlock() {
    if (FBlock.empty())
        return;
    if (FBlock.size() > CacheFile::MaxBlockSize && FError.empty())
        FError = "Cache block too large (" + FTempPath.string() + ")";
    Write(CacheFile::BlockHeader(FBlock));
    Write(FBlock);
    ++FBlocks;
    FBlock.clear();
}

bool TCacheFileWriter::Append(const TLogDataRec& record) {
    if (!FError.empty())
        return false;
    CacheFile::AppendRecord(FBlock, record);
    return Added(1);
}

bool TCacheFileWriter::AppendBytes(std::string_view items, std::size_t records) {
    if (!FError.empty())
        return false;
    // Blocks end between appends, so an append's items stay in one block.
    if (FBlock.size() + items.size() > BlockSize)
        WriteBlock();
    FBlock += items;
    return Added(records);
}

bool TCacheFileWriter::Added(std::size_t records) {
    FRecords += records;
    if (FBlock.size() >= BlockSize)
        WriteBlock();
    return FError.empty();
}

void TCacheFileWriter::Commit(const std::filesystem::path& finalPath) {
    WriteBlock();
    Write(CacheFile::End(FBlocks));
    if (FError.empty()) {
        try {
            FSink->Close();
            if (std::rename(FTempPath.c_str(), finalPath.c_str()) != 0)
                FError = "Cannot create file \"" + finalPath.string() + "\". " + std::strerror(errno);
        } catch (const std::exception& error) {
            FError = error.what();
        }
    }
    if (!FError.empty())
        throw std::runtime_error(FError);
    FCommitted = true;
}

} // namespace qfo
