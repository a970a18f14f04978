#include "platform/ArchiveReader.h"

#include "platform/RegularFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <unistd.h>

namespace qfo {

namespace {

constexpr std::size_t ReadBlockSize = 65536;

std::string MemberName(archive_entry* entry) {
    if (const char* name = archive_entry_pathname_utf8(entry)) {
        return name;
    }
    if (const char* name = archive_entry_pathname(entry)) {
        return name;
    }
    return {};
}

bool IsRegularFile(archive_entry* entry) {
    return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
           archive_entry_symlink(entry) == nullptr;
}

} // namespace

std::string ArchiveBaseName(const std::string& memberName) {
    const auto cut = memberName.find_last_of("/\\");
    return cut == std::string::npos ? memberName : memberName.substr(cut + 1);
}

TArchiveReader::TArchiveReader(const std::filesystem::path& path, TArchiveKind kind)
    : FHandle(OpenRegularFileForReading(path).Handle) {
    FArchive = archive_read_new();
    if (FArchive == nullptr) {
        ::close(FHandle);
        throw std::runtime_error("Cannot read archive");
    }
    if (kind == TArchiveKind::Zip) {
        archive_read_support_format_zip(FArchive);
    } else {
        archive_read_support_format_tar(FArchive);
        archive_read_support_filter_gzip(FArchive);
    }
    if (archive_read_open_fd(FArchive, FHandle, ReadBlockSize) != ARCHIVE_OK) {
        try {
            RaiseError();
        } catch (...) {
            archive_read_free(FArchive);
            ::close(FHandle);
            throw;
        }
    }
}

TArchiveReader::~TArchiveReader() {
    archive_read_free(FArchive);
    ::close(FHandle);
}

void TArchiveReader::RaiseError() const {
    const char* message = archive_error_string(FArchive);
    throw std::runtime_error(message != nullptr && *message != '\0' ? message : "Cannot read archive");
}

bool TArchiveReader::NextEntry() {
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(FArchive, &entry);
        if (result == ARCHIVE_EOF) {
            FHasEntry = false;
            return false;
        }
        if (result < ARCHIVE_WARN) {
            FHasEntry = false;
            RaiseError();
        }
        if (IsRegularFile(entry)) {
            FEntryName = ArchiveBaseName(MemberName(entry));
            FEntrySize = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                             ? static_cast<std::uint64_t>(archive_entry_size(entry))
                             : 0;
            FHasEntry = true;
            return true;
        }
    }
}

std::size_t TArchiveReader::Read(char* dest, std::size_t size) {
    if (!FHasEntry || size == 0) {
        return 0;
    }
    const la_ssize_t got = archive_read_data(FArchive, dest, size);
    if (got < 0) {
        RaiseError();
    }
    return static_cast<std::size_t>(got);
}

} // namespace qfo
