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
        : bytes_(bytes)
        , chunk_(chunk) {}

    std::size_t Read(char* dest, std::size_t size) override {
        const std::size_t count = std::min({size, chunk_, bytes_.size() - position_});
        std::memcpy(dest, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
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
