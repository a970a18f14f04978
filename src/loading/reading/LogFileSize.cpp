/*
 * Sizes a log file by what it unpacks to. Zip and tar archives, and zipped ".cache" files, give
 * the sum of their entry sizes, and gzip files give an estimate. Any other file gives its size on
 * disk, and any failure to size gives 0.
 */
#include "loading/reading/LogFileSize.h"

#include "loading/reading/FileExtension.h"
#include "loading/reading/GzipDecompress.h"
#include "platform/ArchiveReader.h"
#include "platform/FileByteSource.h"

#include <filesystem>

namespace qfo {

namespace {

std::uint64_t SizeOnDisk(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A size that cannot be read counts as 0.
    return error ? 0 : size;
}

std::uint64_t UnpackedArchiveSize(const std::filesystem::path& path, TArchiveKind kind) {
    TArchiveReader archive(path, kind);
    std::uint64_t total = 0;
    // Sums EntrySize over every entry; an archive with no entries gives 0.
    while (archive.NextEntry()) {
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
    try {
        // ".cache" is checked before the container rules, and its packing is told by content
        // rather than name.
        if (LowerCaseExtension(fileName) == ".cache") {
            return IsZipped(fileName) ? UnpackedArchiveSize(fileName, TArchiveKind::Zip)
                                      : SizeOnDisk(fileName);
        }
        switch (LogContainerOf(fileName)) {
        case TLogContainer::Zip:
            return UnpackedArchiveSize(fileName, TArchiveKind::Zip);
        case TLogContainer::Tar:
            return UnpackedArchiveSize(fileName, TArchiveKind::Tar);
        case TLogContainer::Gzip:
            return EstimateGzipUncompressedSize(fileName);
        case TLogContainer::Plain:
            break;
        }
        return SizeOnDisk(fileName);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace qfo
