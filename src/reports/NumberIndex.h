#pragma once

#include "reports/SortRoom.h"

#include <cstddef>
#include <cstdint>

namespace qfo {

// Positions by a 32-bit number: an open-addressing table from numbers to small numbers, for finding a
// report's row by a number of its key (a handle) while the report counts, without reading the key.
class TNumberIndex {
public:
    static constexpr std::uint32_t None = ~0u;

    // The position of the number; a new number gets next and is stored with it.
    std::uint32_t FindOrAdd(std::uint32_t number, std::uint32_t next);
    std::size_t Size() const { return size_; }

private:
    struct TSlot {
        std::uint32_t Number = 0;
        std::uint32_t Position = None;
    };
    std::size_t SlotOf(std::uint32_t number) const {
        return static_cast<std::size_t>(number * 0x9E3779B97F4A7C15ull >> 17) & (slots_.size() - 1);
    }
    void Grow();

    TSortVector<TSlot> slots_;
    std::size_t size_ = 0;
};

} // namespace qfo
