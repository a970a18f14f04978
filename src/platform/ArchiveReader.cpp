/*
 * Streams the regular-file members of a zip or tar archive through libarchive, reading from a
 * descriptor opened on the path. NextEntry reads headers until it finds a regular file and records
 * its base name and stated size; Read then pulls that member's data. When Read meets fatal damage
 * it sets dataBroken_, and the next NextEntry frees the reader, rewinds the descriptor and replays
 * the headersRead_ headers already seen, so reading goes on after the broken member. Once broken_
 * is set, nothing more is read.
 */
#include "platform/ArchiveReader.h"

#include "platform/RegularFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace qfo {

namespace {

// Bytes that libarchive reads from the descriptor per call.
constexpr std::size_t ReadBlockSize = 65536;

// Prefers the UTF-8 form of the path and falls back to the raw one; empty when the entry has
// neither.
std::string MemberName(archive_entry* entry) {
    if (const char* name = archive_entry_pathname_utf8(entry)) {
        return name;
    }
    if (const char* name = archive_entry_pathname(entry)) {
        return name;
    }
    return {};
}

// A member passes only when its type is regular and it names neither a hard-link nor a symlink
// target.
bool IsRegularFile(archive_entry* entry) {
    return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
           archive_entry_symlink(entry) == nullptr;
}

} // namespace

// Example: "logs/sub\\a.log" gives "a.log"; a name with no separator comes back whole, and one
// ending in a separator gives an empty string.
std::string ArchiveBaseName(const std::string& memberName) {
    const auto cut = memberName.find_last_of("/\\");
    return cut == std::string::npos ? memberName : memberName.substr(cut + 1);
}

TArchiveReader::TArchiveReader(const std::filesystem::path& path, TArchiveKind kind)
    : handle_(OpenRegularFileForReading(path).Handle)
    , kind_(kind) {
    // A constructor that throws runs no destructor, so the descriptor is closed here; Open has
    // already freed its own reader.
    try {
        Open();
    } catch (...) {
        ::close(handle_);
        throw;
    }
}

TArchiveReader::~TArchiveReader() {
    archive_read_free(archive_);
    ::close(handle_);
}

void TArchiveReader::Open() {
    archive_ = archive_read_new();
    if (archive_ == nullptr) {
        throw std::runtime_error("Cannot read archive");
    }
    if (kind_ == TArchiveKind::Zip) {
        archive_read_support_format_zip(archive_);
    } else {
        archive_read_support_format_tar(archive_);
        archive_read_support_filter_gzip(archive_);
    }
    // The message is taken before the reader is freed, and archive_ is reset to null so the
    // destructor does not free it a second time.
    if (archive_read_open_fd(archive_, handle_, ReadBlockSize) != ARCHIVE_OK) {
        try {
            RaiseError();
        } catch (...) {
            archive_read_free(archive_);
            archive_ = nullptr;
            throw;
        }
    }
}

// Broken member data leaves the library's reader unusable, but the members after it may be whole (a zip
// finds them through its directory): a fresh reader passes over the headers read so far. False when that
// fails too.
bool TArchiveReader::Reopen() {
    archive_read_free(archive_);
    archive_ = nullptr;
    // The old reader has consumed the descriptor, so the new one must start from byte 0.
    if (::lseek(handle_, 0, SEEK_SET) != 0) {
        return false;
    }
    try {
        Open();
    } catch (const std::runtime_error&) {
        return false;
    }
    // headersRead_ counts every header, skipped members included. Example: if the third header's
    // data broke, three headers are replayed and the next NextEntry reads the fourth.
    for (std::uint64_t i = 0; i < headersRead_; ++i) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(archive_, &entry);
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
            return false;
        }
    }
    return true;
}

void TArchiveReader::RaiseError() const {
    const char* message = archive_error_string(archive_);
    throw std::runtime_error(message != nullptr && *message != '\0' ? message : "Cannot read archive");
}

bool TArchiveReader::NextEntry() {
    hasEntry_ = false;
    // Clearing the flag here means a single break causes at most one reopen.
    bool afterBrokenData = std::exchange(dataBroken_, false);
    if (afterBrokenData) {
        broken_ = !Reopen();
    }
    while (!broken_) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(archive_, &entry);
        if (result == ARCHIVE_EOF) {
            return false;
        }
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
            // A damaged header: the archive cannot tell where the next member begins. Right after broken
            // data it is the same damage (a cut archive), already raised.
            broken_ = true;
            if (afterBrokenData) {
                return false;
            }
            RaiseError();
        }
        // Once a good header follows, a later damaged header raises again.
        afterBrokenData = false;
        ++headersRead_;
        if (IsRegularFile(entry)) {
            entryName_ = ArchiveBaseName(MemberName(entry));
            // An unset or non-positive stated size is reported as 0.
            entrySize_ = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                             ? static_cast<std::uint64_t>(archive_entry_size(entry))
                             : 0;
            hasEntry_ = true;
            return true;
        }
    }
    return false;
}

std::size_t TArchiveReader::Read(char* dest, std::size_t size) {
    if (!hasEntry_ || size == 0) {
        return 0;
    }
    // A short count is normal; 0 means the member's data has ended.
    const la_ssize_t got = archive_read_data(archive_, dest, size);
    if (got < 0) {
        hasEntry_ = false;
        // Only ARCHIVE_FATAL forces a reopen. A lesser error clears hasEntry_, so later Reads
        // return 0 until NextEntry continues with the same reader.
        dataBroken_ = got == ARCHIVE_FATAL;
        RaiseError();
    }
    return static_cast<std::size_t>(got);
}

} // namespace qfo
