#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace qfo {

// Keeps many texts in a few large blocks: one allocation per block instead of one per text. Stored texts
// never move and live as long as the arena; nothing is freed singly.
class TTextArena {
public:
    TTextArena() = default;
    TTextArena(const TTextArena&) = delete;
    TTextArena& operator=(const TTextArena&) = delete;

    // A copy of the text that lives in the arena.
    std::string_view Store(std::string_view text);
    // Bytes held by the blocks, for memory accounting.
    std::size_t BytesReserved() const { return reserved_; }

private:
    static constexpr std::size_t BlockSize = 64 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

} // namespace qfo
