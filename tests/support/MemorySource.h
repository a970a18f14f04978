#pragma once

#include "platform/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace qfo::test {

// Bytes in memory handed out in pieces of at most chunk bytes, so readers meet every boundary.
class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(std::string_view bytes, std::size_t chunk = 65536)
        : FBytes(bytes)
        , FChunk(chunk) {}

    std::size_t Read(char* dest, std::size_t size) override {
        const std::size_t count = std::min({size, FChunk, FBytes.size() - FPosition});
        std::memcpy(dest, FBytes.data() + FPosition, count);
        FPosition += count;
        return count;
    }

private:
    std::string_view FBytes;
    std::size_t FChunk;
    std::size_t FPosition = 0;
};

// Reads a source to its end.
inline std::string ReadAll(TByteSource& source, std::size_t block = 4096) {
    std::string all;
    std::string piece(block, '\0');
    while (const std::size_t got = source.Read(piece.data(), piece.size())) {
        all.append(piece, 0, got);
    }
    return all;
}

} // namespace qfo::test
