#pragma once

#include <cstddef>
#include <vector>

namespace qfo {

// An index of items by a hash their owner computes: open addressing, with each slot's hash kept beside its
// item so that most probes never touch an item, and no allocation per item. A slot holds no key: the item
// found is about to be used anyway, and small slots keep the probes of a large index in the caches. At most
// 7 slots in 10 are taken. Find only reads, so several threads may look up while nothing is added.
template <class Item>
class THashSlots {
public:
    // Empty, with room for `expected` items before it grows; none at all for 0.
    void Reset(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity * 7 / 10 < expected)
            capacity *= 2;
        // Swapped, not assigned: an index that is no longer needed gives its memory back.
        std::vector<TSlot>(expected ? capacity : 0, TSlot{}).swap(slots_);
        used_ = 0;
    }
    // The item of that hash that `matches`, or nullptr.
    template <class Matches>
    Item* Find(std::size_t hash, Matches matches) const {
        if (slots_.empty())
            return nullptr;
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const TSlot& slot = slots_[at];
            if (!slot.item)
                return nullptr;
            if (slot.hash == hash && matches(*slot.item))
                return slot.item;
        }
    }
    // Where the search for that hash starts, and the item there when its hash is that hash (else nullptr):
    // a caller about to look up many hashes in turn asks for these addresses ahead.
    const void* HomeSlot(std::size_t hash) const { return slots_.empty() ? nullptr : &slots_[hash & Mask()]; }
    Item* HomeItem(std::size_t hash) const {
        if (slots_.empty())
            return nullptr;
        const TSlot& slot = slots_[hash & Mask()];
        return slot.hash == hash ? slot.item : nullptr;
    }
    // Grows ahead so that the next insertion allocates nothing.
    void MakeRoomForOne() {
        if ((used_ + 1) * 10 > slots_.size() * 7)
            Grow();
    }
    // Adds an item that the index does not hold.
    void Insert(Item* item, std::size_t hash) {
        MakeRoomForOne();
        Place({hash, item});
        ++used_;
    }
    void Erase(const Item* item, std::size_t hash) {
        if (slots_.empty())
            return;
        std::size_t hole = hash & Mask();
        for (; slots_[hole].item != item; hole = (hole + 1) & Mask())
            if (!slots_[hole].item)
                return;
        // Later slots of the run move up into the hole unless that would put them before their home slot, so
        // that every item stays reachable from its home without marks for erased slots.
        for (std::size_t next = (hole + 1) & Mask(); slots_[next].item; next = (next + 1) & Mask()) {
            const std::size_t home = slots_[next].hash & Mask();
            if (((next - home) & Mask()) >= ((next - hole) & Mask())) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = {};
        --used_;
    }

private:
    struct TSlot {
        std::size_t hash = 0;
        Item* item = nullptr;
    };
    std::size_t Mask() const { return slots_.size() - 1; }
    void Place(const TSlot& slot) {
        std::size_t at = slot.hash & Mask();
        while (slots_[at].item)
            at = (at + 1) & Mask();
        slots_[at] = slot;
    }
    void Grow() {
        std::vector<TSlot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
        for (const TSlot& slot : old)
            if (slot.item)
                Place(slot);
    }

    std::vector<TSlot> slots_;
    std::size_t used_ = 0;
};

} // namespace qfo
