#pragma once

#include "reports/SortRoom.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qfo {

// Positions by key: an open-addressing table from keys to small numbers, for finding a report's row in
// constant time while the report counts. SlotOf spreads a key over the slots; FirstSlots is the room taken
// when the first key comes.
template <typename Key, std::size_t (*SlotOf)(Key key, std::size_t mask), std::size_t FirstSlots>
class TPositionIndex {
public:
    static constexpr std::uint32_t None = ~0u;

    // The position of the key, or None.
    std::uint32_t Find(Key key) const {
        if (slots_.empty())
            return None;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
            const TSlot& slot = slots_[at];
            if (slot.Position == None)
                return None;
            if (slot.Item == key)
                return slot.Position;
        }
    }
    // The position of the key; a new key gets next and is stored with it.
    std::uint32_t FindOrAdd(Key key, std::uint32_t next) {
        // At most half the slots are taken, so probes stay short.
        if ((size_ + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? FirstSlots : slots_.size() * 2);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
            TSlot& slot = slots_[at];
            if (slot.Position == None) {
                slot = {key, next};
                ++size_;
                return next;
            }
            if (slot.Item == key)
                return slot.Position;
        }
    }
    std::size_t Size() const { return size_; }
    // Room for that many keys in all, taken at once rather than doubling step by step.
    void Reserve(std::size_t keys) {
        std::size_t room = std::max(slots_.size(), FirstSlots);
        while (keys * 2 > room)
            room *= 2;
        if (room > slots_.size())
            Rehash(room);
    }

private:
    struct TSlot {
        Key Item{};
        std::uint32_t Position = None;
    };

    void Rehash(std::size_t room) {
        TSortVector<TSlot> old = std::move(slots_);
        slots_.assign(room, TSlot{});
        const std::size_t mask = room - 1;
        for (const TSlot& slot : old) {
            if (slot.Position == None)
                continue;
            std::size_t at = SlotOf(slot.Item, mask);
            while (slots_[at].Position != None)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    TSortVector<TSlot> slots_;
    std::size_t size_ = 0;
};

inline std::size_t SlotOfAddress(const void* key, std::size_t mask) {
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 17) & mask;
}

inline std::size_t SlotOfNumber(std::uint32_t key, std::size_t mask) {
    return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ull >> 17) & mask;
}

// Rows by the identity of a key item.
using TIdentityIndex = TPositionIndex<const void*, SlotOfAddress, 64>;
// Rows by a 32-bit number of their key (a handle), found without reading the key.
using TNumberIndex = TPositionIndex<std::uint32_t, SlotOfNumber, 1024>;

} // namespace qfo
