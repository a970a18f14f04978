#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct archive;
struct archive_entry;

namespace qfo {

enum class TArchiveKind {
    Zip,
    Tar, // plain or gzip-compressed
};

// Streams the regular-file members of a zip or tar archive, one after the other, without writing anything
// to disk. Directories, links and other special members are passed over.
class TArchiveReader : public TByteSource {
public:
    // Raises std::runtime_error when the file is not a regular file or cannot be opened as such an
    // archive.
    TArchiveReader(const std::filesystem::path& path, TArchiveKind kind);
    ~TArchiveReader() override;
    TArchiveReader(const TArchiveReader&) = delete;
    TArchiveReader& operator=(const TArchiveReader&) = delete;

    // Moves to the next regular-file member; false when none is left.
    bool NextEntry();
    // The member's name reduced to its last component on "/" and "\".
    const std::string& EntryName() const { return FEntryName; }
    // The member's unpacked size as the archive states it; 0 when the archive does not say.
    std::uint64_t EntrySize() const { return FEntrySize; }
    // Reads the data of the current member.
    std::size_t Read(char* dest, std::size_t size) override;

private:
    [[noreturn]] void RaiseError() const;

    int FHandle = -1;
    archive* FArchive = nullptr;
    std::string FEntryName;
    std::uint64_t FEntrySize = 0;
    bool FHasEntry = false;
};

// The part of an archive member name after its last "/" or "\".
std::string ArchiveBaseName(const std::string& memberName);

} // namespace qfo
