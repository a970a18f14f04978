/*
 * Writes a zip through libarchive's writer to a named file. The constructor sets the format,
 * deflate compression and level, and opens the file. BeginEntry writes each member's header, Write
 * streams the member's data, and Close finishes the archive. Close also frees the writer and nulls
 * FArchive, which tells the destructor the archive was finished. Every failure raises through
 * RaiseError with the file name and the library's message.
 */
#include "platform/ArchiveWriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace qfo {

TZipWriter::TZipWriter(const std::filesystem::path& path, int compressionLevel)
    : FPath(path) {
    FArchive = archive_write_new();
    if (FArchive == nullptr)
        throw std::runtime_error("Cannot create file \"" + FPath.string() + "\".");
    // archive_write_set_option takes text, so a level of 6 is passed as "6".
    const std::string level = std::to_string(compressionLevel);
    if (archive_write_set_format_zip(FArchive) != ARCHIVE_OK ||
        archive_write_set_option(FArchive, "zip", "compression", "deflate") != ARCHIVE_OK ||
        archive_write_set_option(FArchive, "zip", "compression-level", level.c_str()) != ARCHIVE_OK ||
        archive_write_open_filename(FArchive, FPath.c_str()) != ARCHIVE_OK) {
        try {
            // The message is read from the writer before it is freed.
            RaiseError();
        } catch (...) {
            archive_write_free(FArchive);
            throw;
        }
    }
}

TZipWriter::~TZipWriter() {
    // Freeing an open writer would finish the archive; an abandoned one is left as it is.
    if (FArchive != nullptr) {
        archive_write_fail(FArchive);
        archive_write_free(FArchive);
    }
}

void TZipWriter::RaiseError() const {
    const char* message = archive_error_string(FArchive);
    throw std::runtime_error("Cannot create file \"" + FPath.string() + "\". " +
                             (message != nullptr ? message : ""));
}

void TZipWriter::BeginEntry(const std::string& name) {
    // The entry is freed on every path, including when RaiseError throws.
    const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                              archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The member is stamped with the current time, with no nanoseconds.
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    if (archive_write_header(FArchive, entry.get()) != ARCHIVE_OK)
        RaiseError();
}

void TZipWriter::Write(const char* data, std::size_t size) {
    // The library may accept fewer bytes than offered, so writing loops; a zero or negative result
    // raises rather than looping forever.
    while (size > 0) {
        const la_ssize_t written = archive_write_data(FArchive, data, size);
        if (written <= 0)
            RaiseError();
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TZipWriter::Close() {
    const int result = archive_write_close(FArchive);
    // On failure FArchive stays set, so the destructor still fails and frees the writer.
    if (result != ARCHIVE_OK)
        RaiseError();
    archive_write_free(FArchive);
    FArchive = nullptr;
}

} // namespace qfo
