/*
 * Writes one cache file to a temporary path through a byte sink, zipped when a positive level is
 * given. Records gather in a memory buffer that starts with the header and goes to the sink each
 * time it reaches 1 MiB. Errors are kept in FError instead of being thrown, so appends just return
 * false until Commit. Commit adds the terminator, closes the sink, renames the file into place and
 * raises any kept error. A writer destroyed without a successful Commit removes its temporary
 * file.
 */
#include "loading/CacheFileWriter.h"

#include "loading/CacheFileFormat.h"
#include "platform/FileByteSink.h"
#include "platform/ZipWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qfo {

namespace {

constexpr std::size_t FlushSize = 1 << 20;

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
        // The failure is kept and FSink stays empty; it is never used, because Flush and the
        // appends check FError first.
        FError = error.what();
    }
    FBuffer = CacheFile::Header();
    // Leaves room above the flush size for the record that crosses it.
    FBuffer.reserve(FlushSize + 4096);
}

TCacheFileWriter::~TCacheFileWriter() {
    if (!FCommitted) {
        FSink.reset();
        std::error_code ignored;
        std::filesystem::remove(FTempPath, ignored);
    }
}

void TCacheFileWriter::Flush() {
    if (FError.empty()) {
        try {
            FSink->Write(FBuffer.data(), FBuffer.size());
        } catch (const std::exception& error) {
            FError = error.what();
        }
    }
    // The buffer is emptied even after a failure, so it stops growing once writing has stopped.
    FBuffer.clear();
}

bool TCacheFileWriter::Append(const TLogDataRec& record) {
    if (!FError.empty())
        return false;
    CacheFile::AppendRecord(FBuffer, record);
    return Added(1);
}

bool TCacheFileWriter::AppendBytes(std::string_view records, std::size_t count) {
    if (!FError.empty())
        return false;
    FBuffer += records;
    return Added(count);
}

bool TCacheFileWriter::Added(std::size_t records) {
    FRecords += records;
    if (FBuffer.size() >= FlushSize)
        Flush();
    return FError.empty();
}

void TCacheFileWriter::Commit(const std::filesystem::path& finalPath) {
    FBuffer += CacheFile::Terminator;
    Flush();
    if (FError.empty()) {
        try {
            FSink->Close();
            // The rename is done only after every byte, the terminator included, has been written
            // and the sink closed.
            if (std::rename(FTempPath.c_str(), finalPath.c_str()) != 0)
                FError = "Cannot create file \"" + finalPath.string() + "\". " + std::strerror(errno);
        } catch (const std::exception& error) {
            FError = error.what();
        }
    }
    if (!FError.empty())
        throw std::runtime_error(FError);
    // Only from here on does the destructor leave the file in place.
    FCommitted = true;
}

} // namespace qfo
