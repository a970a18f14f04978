#pragma once

#include "reports/SortRoom.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qfo {

// Positions by the identity of an object: an open-addressing table from addresses to small numbers, for
// finding a report's row of a key item in constant time while the report counts.
class TIdentityIndex {
public:
    static constexpr std::uint32_t None = ~0u;

    // The position of the key, or None.
    std::uint32_t Find(const void* key) const;
    // The position of the key; a new key gets next and is stored with it.
    std::uint32_t FindOrAdd(const void* key, std::uint32_t next);
    std::size_t Size() const { return size_; }
    // Room for that many keys in all, taken at once rather than doubling step by step.
    void Reserve(std::size_t keys);

private:
    struct TSlot {
        const void* Key = nullptr;
        std::uint32_t Position = None;
    };
    std::size_t SlotOf(const void* key) const;
    void Grow();
    void Rehash(std::size_t slots);

    TSortVector<TSlot> slots_;
    std::size_t size_ = 0;
};

} // namespace qfo
