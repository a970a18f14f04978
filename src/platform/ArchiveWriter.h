#pragma once

#include "platform/ByteSink.h"

#include <filesystem>
#include <string>

struct archive;

namespace qfo {

// Writes a zip archive whose members are deflated streams; a member's size need not be known in advance.
class TZipWriter : public TByteSink {
public:
    // Level 1 (fastest) to 9 (smallest). Raises std::runtime_error naming the file when it cannot be created.
    TZipWriter(const std::filesystem::path& path, int compressionLevel);
    // Without Close the archive is left unfinished (and unreadable).
    ~TZipWriter() override;
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Starts the next member; what Write gives goes into it.
    void BeginEntry(const std::string& name);
    void Write(const char* data, std::size_t size) override;
    // Finishes the last member and the archive's directory.
    void Close() override;

private:
    [[noreturn]] void RaiseError() const;

    std::filesystem::path FPath;
    archive* FArchive = nullptr;
};

} // namespace qfo
