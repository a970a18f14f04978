/*
 * Gives the byte count a log will yield when read: the unpacked total of a zip or tar archive's
 * entries, an estimate for a gzip file, and the size on disk otherwise. A ".cache" file is
 * measured as a zip only when its first two bytes are "PK". Any exception while opening or walking
 * a file makes the size 0.
 */
#include "loading/LogFileSize.h"

#include "loading/FileExtension.h"
#include "loading/GzipDecompress.h"
#include "platform/ArchiveReader.h"
#include "platform/FileByteSource.h"

#include <filesystem>

namespace qfo {

namespace {

std::uint64_t SizeOnDisk(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A missing or unreadable file counts as 0 instead of raising.
    return error ? 0 : size;
}

std::uint64_t UnpackedArchiveSize(const std::filesystem::path& path, TArchiveKind kind) {
    TArchiveReader archive(path, kind);
    std::uint64_t total = 0;
    while (archive.NextEntry()) {
        // Entries are summed, so a zip holding two 10 MB logs counts 20 MB whatever its packed
        // size.
        total += archive.EntrySize();
    }
    return total;
}

// A cache file is zipped when it begins with "PK"; a plain one counts with its own size.
bool IsZipped(const std::filesystem::path& path) {
    TFileByteSource file(path);
    char magic[2] = {};
    return file.Read(magic, 2) == 2 && magic[0] == 'P' && magic[1] == 'K';
}

} // namespace

std::uint64_t GetLogFileSize(const std::string& fileName) {
    const std::string extension = LowerCaseExtension(fileName);
    try {
        // IsZipped runs only for ".cache" names, so no other file is opened just to check it.
        if (extension == ".zip" || (extension == ".cache" && IsZipped(fileName))) {
            return UnpackedArchiveSize(fileName, TArchiveKind::Zip);
        }
        if (extension == ".tar") {
            return UnpackedArchiveSize(fileName, TArchiveKind::Tar);
        }
        if (extension == ".gz") {
            return EstimateGzipUncompressedSize(fileName);
        }
        return SizeOnDisk(fileName);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace qfo
