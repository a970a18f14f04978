#pragma once

#include <filesystem>
#include <string>

namespace qfo {

// The SHA-256 of the file's bytes in lower-case hex. Raises when the file cannot be read.
std::string FileSha256(const std::filesystem::path& file);

} // namespace qfo
