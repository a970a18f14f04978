/*
 * Grows the table that TRowsByNumber indexes by number: Reserve widens it once to cover a whole
 * range, and Widen builds a larger table, copies the old slots to their new offset and moves the
 * span's start.
 */
#include "reports/RowsByNumber.h"

#include <algorithm>

namespace qfo {

void TRowsByNumber::Reserve(std::size_t count) {
    if (count == 0)
        return;
    // Asking for the lowest number and then the highest widens the span once to cover both; if
    // count exceeds maxSpan, the second call is refused.
    SlotOf(0);
    SlotOf(static_cast<std::uint32_t>(count - 1));
}

std::uint32_t* TRowsByNumber::Widen(std::uint32_t number) {
    constexpr std::uint64_t FirstSpan = 1024;
    const bool below = !slots_.empty() && number < low_;
    const std::uint64_t needLow = slots_.empty() ? number : std::min<std::uint64_t>(low_, number);
    const std::uint64_t needHigh = slots_.empty()
                                       ? std::uint64_t{number} + 1
                                       : std::max<std::uint64_t>(low_ + slots_.size(), number + 1ull);
    if (needHigh - needLow > maxSpan_)
        return nullptr;
    // Doubling spares a copy per number met; it grows toward the side the number lies on, no further than
    // maxSpan nor below 0.
    const std::uint64_t span = std::min<std::uint64_t>(
        std::max({needHigh - needLow, 2 * std::uint64_t{slots_.size()}, FirstSpan}), maxSpan_);
    // A number below the span grows the table downward, clamped at 0: for 1024 slots from 2000 and
    // the number 1500, the span is 2048, newLow is 3024 - 2048 = 976, and the old slots land at
    // offset 1024.
    const std::uint64_t newLow = !below ? needLow : (needHigh > span ? needHigh - span : 0);
    TSortVector<std::uint32_t> grown(span, None);
    if (!slots_.empty())
        std::copy(slots_.begin(), slots_.end(), grown.begin() + static_cast<std::ptrdiff_t>(low_ - newLow));
    slots_ = std::move(grown);
    low_ = newLow;
    return &slots_[number - low_];
}

} // namespace qfo
