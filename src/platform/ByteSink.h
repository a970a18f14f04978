#pragma once

#include <cstddef>

namespace qfo {

// A forward-only stream of bytes being written (a file, an archive entry).
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Raises std::runtime_error naming the target when the bytes cannot be written.
    virtual void Write(const char* data, std::size_t size) = 0;
    // Finishes the target; raises like Write. Nothing may be written afterwards.
    virtual void Close() = 0;
};

} // namespace qfo
