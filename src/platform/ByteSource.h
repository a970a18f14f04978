#pragma once

#include <cstddef>

namespace qfo {

// A forward-only stream of bytes (a file, an archive entry, decompressed or decoded data).
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Copies up to size bytes into dest and returns how many; 0 only at the end of the data.
    // Raises std::runtime_error with a message for the user when the data cannot be read.
    virtual std::size_t Read(char* dest, std::size_t size) = 0;
};

} // namespace qfo
