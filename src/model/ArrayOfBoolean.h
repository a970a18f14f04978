#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qfo {

// A dynamic array of Booleans in one pointer: a session carries one of them (its goal flags), and most
// sessions of a large model never need more than the empty array.
class TArrayOfBoolean {
public:
    TArrayOfBoolean() = default;
    TArrayOfBoolean(const TArrayOfBoolean& other) { *this = other; }
    TArrayOfBoolean& operator=(const TArrayOfBoolean& other) {
        if (this != &other) {
            resize(0);
            resize(other.size());
            if (other.size())
                std::memcpy(Flags(), other.Flags(), other.size());
        }
        return *this;
    }

    std::uint32_t size() const { return block_ ? Header() : 0; }
    bool empty() const { return size() == 0; }
    // New entries are false; entries kept keep their values.
    void resize(std::uint32_t count) {
        if (count == size())
            return;
        if (count == 0) {
            block_.reset();
            return;
        }
        std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[sizeof(std::uint32_t) + count]());
        std::memcpy(block.get(), &count, sizeof count);
        const std::uint32_t kept = std::min(count, size());
        if (kept)
            std::memcpy(block.get() + sizeof(std::uint32_t), Flags(), kept);
        block_ = std::move(block);
    }
    bool operator[](std::uint32_t index) const { return Flags()[index] != 0; }
    void Set(std::uint32_t index, bool value) { Flags()[index] = value ? 1 : 0; }

private:
    std::uint32_t Header() const {
        std::uint32_t count;
        std::memcpy(&count, block_.get(), sizeof count);
        return count;
    }
    std::uint8_t* Flags() const { return block_.get() + sizeof(std::uint32_t); }

    std::unique_ptr<std::uint8_t[]> block_;
};

} // namespace qfo
