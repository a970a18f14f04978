#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <filesystem>

namespace qfo {

// Reads a file from its start up to the size it had when it was opened, so a log that is still being
// written is read as it was when reading began. A file that becomes shorter meanwhile raises
// std::runtime_error once the bytes it still has were read; none from beyond the cut are handed out.
class TFileByteSource : public TByteSource {
public:
    // Raises std::runtime_error when the file cannot be opened or is not a regular file.
    explicit TFileByteSource(const std::filesystem::path& path);
    ~TFileByteSource() override;
    TFileByteSource(const TFileByteSource&) = delete;
    TFileByteSource& operator=(const TFileByteSource&) = delete;

    std::size_t Read(char* dest, std::size_t size) override;
    // Reads from `offset` on without moving the position; safe on several threads at once. Returns fewer
    // bytes only at the end of the file or where it was cut.
    std::size_t ReadAt(std::uint64_t offset, char* dest, std::size_t size) const;
    std::uint64_t Size() const { return size_; }

private:
    // The bytes from `offset` on that the file still has, at most size of them and none past the size it
    // was opened with.
    std::size_t Get(std::uint64_t offset, char* dest, std::size_t size) const;

    int handle_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    bool cut_ = false; // a read met the file shorter than it was opened
};

} // namespace qfo
