#pragma once

#include <filesystem>
#include <string_view>

namespace qfo {

// Writes the file through a temporary file in the same folder and a rename, so a failed write leaves the old
// file whole. Raises std::runtime_error naming the file when the write fails.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace qfo
