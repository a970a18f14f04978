/*
 * Maps 32-bit numbers to positions by linear probing. FindOrAdd doubles the table before a store
 * would fill more than half of it, and Grow reinserts every taken slot into the new table.
 */
#include "reports/NumberIndex.h"

namespace qfo {

std::uint32_t TNumberIndex::FindOrAdd(std::uint32_t number, std::uint32_t next) {
    // At most half the slots are taken, so probes stay short.
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = SlotOf(number);; at = (at + 1) & mask) {
        TSlot& slot = slots_[at];
        if (slot.Position == None) {
            slot = {number, next};
            ++size_;
            return next;
        }
        if (slot.Number == number)
            return slot.Position;
    }
}

void TNumberIndex::Grow() {
    TSortVector<TSlot> old = std::move(slots_);
    // Sizes start at 1024 and then double, so they stay powers of two and size minus one works as
    // a wrap-around mask.
    slots_.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Position == None)
            continue;
        std::size_t at = SlotOf(slot.Number);
        while (slots_[at].Position != None)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

} // namespace qfo
