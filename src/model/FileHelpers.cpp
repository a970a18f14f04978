/*
 * Small file utilities: a size that reads 0 on error, and a free backup name.
 */
#include "model/FileHelpers.h"

namespace qfo {

std::int64_t FileSizeByName(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // A missing or unreadable file reads as 0, the same as an empty one.
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string GetBackupFileName(const std::string& fileName) {
    std::filesystem::path backup(fileName);
    backup.replace_extension(".old");
    std::error_code error;
    // Example for "domains.dat": "domains.old" is taken, so n = 1 appends ".1" ("domains.old.1");
    // that is taken too, so n = 2 replaces the ".1" extension ("domains.old.2"). An error from
    // exists counts as free.
    for (int n = 1; std::filesystem::exists(backup, error); ++n) {
        const std::string suffix = "." + std::to_string(n);
        if (backup.filename().string().find(".old.") != std::string::npos)
            backup.replace_extension(suffix);
        else
            backup += suffix;
    }
    return backup.string();
}

} // namespace qfo
