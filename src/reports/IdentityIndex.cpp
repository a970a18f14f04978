/*
 * Maps object addresses to small positions in an open-addressing table with linear probing. A slot
 * whose position is None is empty. Keys are never removed, so a probe may stop at the first empty
 * slot. The slot count stays a power of two (64, then doubled), so indexes wrap with a mask.
 */
#include "reports/IdentityIndex.h"

#include <algorithm>

namespace qfo {

std::size_t TIdentityIndex::SlotOf(const void* key) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    // Drops the low three address bits, multiplies, keeps the bits from 17 up and masks them to
    // the table size; the mask needs the power-of-two slot count.
    return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 17) & (slots_.size() - 1);
}

std::uint32_t TIdentityIndex::Find(const void* key) const {
    if (slots_.empty())
        return None;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = SlotOf(key);; at = (at + 1) & mask) {
        const TSlot& slot = slots_[at];
        if (slot.Key == key)
            return slot.Position;
        if (slot.Position == None)
            return None;
    }
}

std::uint32_t TIdentityIndex::FindOrAdd(const void* key, std::uint32_t next) {
    // At most half the slots are taken, so probes stay short.
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = SlotOf(key);; at = (at + 1) & mask) {
        TSlot& slot = slots_[at];
        if (slot.Position == None) {
            slot = {key, next};
            ++size_;
            return next;
        }
        if (slot.Key == key)
            return slot.Position;
    }
}

void TIdentityIndex::Reserve(std::size_t keys) {
    std::size_t slots = std::max<std::size_t>(slots_.size(), 64);
    // For 100 keys, 64 slots double to 128 and then 256, the first count at least twice the keys.
    while (keys * 2 > slots)
        slots *= 2;
    if (slots > slots_.size())
        Rehash(slots);
}

void TIdentityIndex::Grow() {
    Rehash(slots_.empty() ? 64 : slots_.size() * 2);
}

void TIdentityIndex::Rehash(std::size_t slots) {
    TSortVector<TSlot> old = std::move(slots_);
    slots_.assign(slots, TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Position == None)
            continue;
        std::size_t at = SlotOf(slot.Key);
        // The old keys are distinct, so reinsertion only probes for a free slot and never checks
        // for a match.
        while (slots_[at].Position != None)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

} // namespace qfo
