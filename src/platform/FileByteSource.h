#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <filesystem>

namespace qfo {

// Reads a file from its start up to the size it had when it was opened, so a log that is still being
// written is read as it was when reading began.
class TFileByteSource : public TByteSource {
public:
    // Raises std::runtime_error when the file cannot be opened.
    explicit TFileByteSource(const std::filesystem::path& path);
    ~TFileByteSource() override;
    TFileByteSource(const TFileByteSource&) = delete;
    TFileByteSource& operator=(const TFileByteSource&) = delete;

    std::size_t Read(char* dest, std::size_t size) override;
    std::uint64_t Size() const { return FSize; }

private:
    int FHandle = -1;
    std::uint64_t FSize = 0;
    std::uint64_t FPosition = 0;
};

} // namespace qfo
