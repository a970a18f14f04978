#pragma once

#include "reports/SortRoom.h"

#include <cstddef>
#include <cstdint>

namespace qfo {

// Row positions by a number of their keys, in a table over the span of numbers met so far: keys whose numbers
// lie close together (a model's handles, numbered from 1 up to its items) are found by an index into a table
// of four bytes a number rather than by hashing. The span grows as numbers beyond it come, at most to maxSpan
// numbers; a number that would need more is refused, and so is it ever after, so that whoever looks it up
// elsewhere always finds it there.
class TRowsByNumber {
public:
    static constexpr std::uint32_t None = ~0u;

    explicit TRowsByNumber(std::size_t maxSpan = 0)
        : maxSpan_(maxSpan) {}

    // The number's slot (None while it has no row), or nullptr for a number refused. A table that may span
    // nothing (a result's part) refuses every number without a call.
    std::uint32_t* SlotOf(std::uint32_t number) {
        const std::uint64_t at = std::uint64_t{number} - low_;
        if (at < slots_.size())
            return &slots_[at];
        return maxSpan_ != 0 ? Widen(number) : nullptr;
    }
    // Room for the numbers 0 to count - 1 at once.
    void Reserve(std::size_t count);

private:
    std::uint32_t* Widen(std::uint32_t number);

    std::size_t maxSpan_;
    std::uint64_t low_ = 0; // the first number of the span
    TSortVector<std::uint32_t> slots_;
};

} // namespace qfo
