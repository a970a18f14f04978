#pragma once

#include "platform/ByteSink.h"
#include "platform/FileByteSink.h"
#include "platform/ParallelDeflater.h"
#include "platform/ZipFormat.h"

#include <filesystem>
#include <string>

namespace qfo {

// Writes a new zip archive with one deflated entry whose size need not be known in advance. The data is
// compressed while it streams in, `threads` chunks side by side on the shared pool (platform/Tasks.h).
class TZipWriter : public TByteSink {
public:
    static constexpr unsigned DefaultThreads = 3;

    // Level 1 (fastest) to 9 (smallest). Raises std::runtime_error naming the file when it cannot be created.
    TZipWriter(const std::filesystem::path& path, const std::string& entryName, int compressionLevel,
               unsigned threads = DefaultThreads);
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Raises std::runtime_error naming the file when the data cannot be written.
    void Write(const char* data, std::size_t size) override;
    void WriteSummed(const char* data, std::size_t size, std::uint32_t crc32) override;
    // Finishes the entry and the archive. Without it the archive stays unreadable.
    void Close() override;

private:
    TFileByteSink file_;
    ZipFormat::TEntry entry_;
    TParallelDeflater deflater_;
};

} // namespace qfo
