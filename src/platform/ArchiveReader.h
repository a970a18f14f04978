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

    // Moves to the next regular-file member; false when none is left. Raises std::runtime_error when a
    // member's header is damaged, and no member is left after that. After damaged member data the members
    // that follow are read when the archive allows (a zip's directory finds them).
    bool NextEntry();
    // The member's name reduced to its last component on "/" and "\".
    const std::string& EntryName() const { return entryName_; }
    // The member's unpacked size as the archive states it; 0 when the archive does not say.
    std::uint64_t EntrySize() const { return entrySize_; }
    // Reads the data of the current member; raises std::runtime_error when it is damaged.
    std::size_t Read(char* dest, std::size_t size) override;

private:
    void Open();
    bool Reopen();
    [[noreturn]] void RaiseError() const;

    int handle_ = -1;
    const TArchiveKind kind_;
    archive* archive_ = nullptr;
    std::uint64_t headersRead_ = 0;
    std::string entryName_;
    std::uint64_t entrySize_ = 0;
    bool hasEntry_ = false;
    bool dataBroken_ = false; // member data broke the library's reader: reopen before the next member
    bool broken_ = false;     // nothing more can be read
};

// The part of an archive member name after its last "/" or "\".
std::string ArchiveBaseName(const std::string& memberName);

} // namespace qfo
