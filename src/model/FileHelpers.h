#pragma once

#include <cstdint>
#include <filesystem>

namespace qfo {

// The file's size; 0 when it cannot be read.
std::int64_t FileSizeByName(const std::filesystem::path& file);

} // namespace qfo
