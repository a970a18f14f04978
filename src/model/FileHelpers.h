#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qfo {

// The file's size; 0 when it cannot be read.
std::int64_t FileSizeByName(const std::filesystem::path& file);

// A name for a backup copy that no file has yet: the extension replaced by ".old" ("domains.old"), then
// "domains.old.1", "domains.old.2" and so on.
std::string GetBackupFileName(const std::string& fileName);

} // namespace qfo
