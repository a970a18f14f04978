#pragma once

#include <cstdint>
#include <filesystem>

namespace qfo {

struct TOpenedFile {
    int Handle = -1;
    std::uint64_t Size = 0;
};

// Opens a regular file for reading; the caller closes the handle. A FIFO, socket or device is refused
// before it is opened (opening a FIFO would wait for a writer, and a device may never end), a folder too.
// Raises std::runtime_error "Cannot open file: ..." with the reason.
TOpenedFile OpenRegularFileForReading(const std::filesystem::path& path);

} // namespace qfo
