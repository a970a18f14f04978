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
    : tempPath_(std::move(tempPath)) {
    try {
        if (zipLevel > 0) {
            sink_ = std::make_unique<TZipWriter>(tempPath_, entryName, zipLevel);
        } else {
            sink_ = std::make_unique<TFileByteSink>(tempPath_);
        }
    } catch (const std::exception& error) {
        error_ = error.what();
    }
    Write(CacheFile::Header());
    block_.reserve(BlockSize + 4096);
}

TCacheFileWriter::~TCacheFileWriter() {
    if (!committed_) {
        sink_.reset();
        std::error_code ignored;
        std::filesystem::remove(tempPath_, ignored);
    }
}

void TCacheFileWriter::Write(std::string_view bytes, std::optional<std::uint32_t> crc32) {
    if (!error_.empty())
        return;
    try {
        if (crc32)
            sink_->WriteSummed(bytes.data(), bytes.size(), *crc32);
        else
            sink_->Write(bytes.data(), bytes.size());
    } catch (const std::exception& error) {
        error_ = error.what();
    }
}

void TCacheFileWriter::WriteBlock() {
    if (block_.empty())
        return;
    if (block_.size() > CacheFile::MaxBlockSize && error_.empty())
        error_ = "Cache block too large (" + tempPath_.string() + ")";
    // The header's checksum of the items also serves the archive's checksum of the whole.
    const std::uint32_t crc32 = CacheFile::ItemsCrc32(block_);
    Write(CacheFile::BlockHeader(block_.size(), crc32));
    Write(block_, crc32);
    ++blocks_;
    block_.clear();
}

bool TCacheFileWriter::Append(const TLogDataRec& record) {
    if (!error_.empty())
        return false;
    CacheFile::AppendRecord(block_, record);
    return Added(1);
}

bool TCacheFileWriter::AppendBytes(std::string& items, std::size_t records) {
    if (!error_.empty()) {
        items.clear();
        return false;
    }
    // Blocks end between appends, so an append's items stay in one block.
    if (block_.size() + items.size() > BlockSize)
        WriteBlock();
    // Items that begin a block, nearly all of a load's, are taken over rather than copied.
    if (block_.empty())
        block_.swap(items);
    else
        block_ += items;
    items.clear();
    return Added(records);
}

bool TCacheFileWriter::Added(std::size_t records) {
    records_ += records;
    if (block_.size() >= BlockSize)
        WriteBlock();
    return error_.empty();
}

void TCacheFileWriter::Commit(const std::filesystem::path& finalPath) {
    WriteBlock();
    Write(CacheFile::End(blocks_));
    if (error_.empty()) {
        try {
            sink_->Close();
            if (std::rename(tempPath_.c_str(), finalPath.c_str()) != 0)
                error_ = "Cannot create file \"" + finalPath.string() + "\". " + std::strerror(errno);
        } catch (const std::exception& error) {
            error_ = error.what();
        }
    }
    if (!error_.empty())
        throw std::runtime_error(error_);
    committed_ = true;
}

} // namespace qfo
