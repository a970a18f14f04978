/*
 * Writes small zip, tar or gzipped tar archives for tests with libarchive, one member per
 * TFixtureEntry in list order. Each member is a header followed, for a non-empty regular file, by
 * its bytes.
 */
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qfo::test {

enum class TFixtureFormat { Zip, Tar, TarGz };

// One archive member. Data is written only when Type is AE_IFREG, and LinkTarget is used only when
// Type is AE_IFLNK.
struct TFixtureEntry {
    TFixtureEntry(std::string name, std::string data, unsigned type = AE_IFREG, std::string linkTarget = {})
        : Name(std::move(name))
        , Data(std::move(data))
        , Type(type)
        , LinkTarget(std::move(linkTarget)) {}

    std::string Name;
    std::string Data;
    unsigned Type = AE_IFREG; // AE_IFREG, AE_IFDIR or AE_IFLNK
    std::string LinkTarget;
};

// Writes an archive with the given members, in order.
inline void WriteArchive(const std::filesystem::path& path, TFixtureFormat format,
                         const std::vector<TFixtureEntry>& entries) {
    archive* writer = archive_write_new();
    if (format == TFixtureFormat::Zip) {
        archive_write_set_format_zip(writer);
    } else {
        // Tar members use the pax restricted format, and for TarGz the gzip filter wraps that same
        // tar stream.
        archive_write_set_format_pax_restricted(writer);
        if (format == TFixtureFormat::TarGz) {
            archive_write_add_filter_gzip(writer);
        }
    }
    if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
        throw std::runtime_error(archive_error_string(writer));
    }
    for (const TFixtureEntry& fixture : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, fixture.Name.c_str());
        archive_entry_set_filetype(entry, fixture.Type);
        // Every member, folders and links included, gets mode 0644.
        archive_entry_set_perm(entry, 0644);
        if (fixture.Type == AE_IFLNK) {
            archive_entry_set_symlink(entry, fixture.LinkTarget.c_str());
        }
        // Only regular files declare a size. A folder or link declares 0, so no data follows its
        // header.
        archive_entry_set_size(entry,
                               fixture.Type == AE_IFREG ? static_cast<la_int64_t>(fixture.Data.size()) : 0);
        archive_write_header(writer, entry);
        if (fixture.Type == AE_IFREG && !fixture.Data.empty()) {
            archive_write_data(writer, fixture.Data.data(), fixture.Data.size());
        }
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

} // namespace qfo::test
