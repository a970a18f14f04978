#pragma once

#include <cstddef>
#include <cstdint>

namespace qfo {

// A forward-only stream of bytes being written (a file, an archive entry).
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Raises std::runtime_error naming the target when the bytes cannot be written.
    virtual void Write(const char* data, std::size_t size) = 0;
    // The same for bytes whose CRC-32 the caller has already summed: a sink that checks what it is given
    // takes `crc32` instead of summing the bytes again.
    virtual void WriteSummed(const char* data, std::size_t size, std::uint32_t /*crc32*/) {
        Write(data, size);
    }
    // Finishes the target; raises like Write. Nothing may be written afterwards.
    virtual void Close() = 0;
};

} // namespace qfo
