#pragma once

#include <cstdint>
#include <string>

namespace qfo {

// The size a log counts with in the load progress: for ".zip" and ".tar" files (and zipped ".cache" files)
// the sum of the unpacked sizes of their members, for ".gz" files an estimate of the unpacked size, else
// the file's size. 0 on any error.
std::uint64_t GetLogFileSize(const std::string& fileName);

} // namespace qfo
