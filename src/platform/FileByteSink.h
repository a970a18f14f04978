#pragma once

#include "platform/ByteSink.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qfo {

// Writes a new file; a file of that name must not exist yet. The file stays when the object goes without
// Close, so callers that write a temporary file remove it themselves.
class TFileByteSink : public TByteSink {
public:
    // Raises std::runtime_error naming the file when it cannot be created.
    explicit TFileByteSink(std::filesystem::path path);
    ~TFileByteSink() override;
    TFileByteSink(const TFileByteSink&) = delete;
    TFileByteSink& operator=(const TFileByteSink&) = delete;

    void Write(const char* data, std::size_t size) override;
    // Writes over bytes already written, from `offset` on.
    void WriteAt(std::uint64_t offset, const char* data, std::size_t size);
    void Close() override;

private:
    // At the current position without an offset.
    void Put(const char* data, std::size_t size, std::optional<std::uint64_t> offset);
    [[noreturn]] void Fail(int error) const;

    std::filesystem::path path_;
    int handle_ = -1;
};

} // namespace qfo
