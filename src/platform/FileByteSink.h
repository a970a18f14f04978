#pragma once

#include "platform/ByteSink.h"

#include <filesystem>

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
    void Close() override;

private:
    [[noreturn]] void Fail(int error) const;

    std::filesystem::path FPath;
    int FHandle = -1;
};

} // namespace qfo
