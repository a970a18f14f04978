/*
 * Each pool registers itself in a process-wide list so that ReturnUnusedRoomOfAll can reach it. A
 * pool hands out fixed-size slots first from its list of given-back slots, then from the unused
 * rest of its newest block, and takes a new block when that rest is too small. Every call on a
 * pool holds that pool's mutex. ReturnUnusedRoomOfAll takes the register's mutex before each
 * pool's.
 */
#include "platform/SlotPool.h"

#include "platform/FreeMemory.h"

#include <algorithm>

namespace qfo {
namespace {

// A client of 56 bytes takes 56, not the 64 that rounding to the strictest alignment would give.
std::size_t RoundUpToAlign(std::size_t bytes, std::size_t align) {
    align = std::max(align, alignof(void*));
    // Example: 56 bytes at alignment 8 gives (56 + 7) / 8 * 8 = 56. Three bytes gives 8, so a free
    // slot can always hold the next free slot's address.
    return (std::max(bytes, sizeof(void*)) + align - 1) / align * align;
}

// Every pool alive, for ReturnUnusedRoomOfAll.
struct TPoolRegister {
    std::mutex Lock;
    std::vector<TSlotPool*> Pools;
};

TPoolRegister& Pools() {
    static auto* const pools = new TPoolRegister; // pools may outlive main
    return *pools;
}

} // namespace

TSlotPool::TSlotPool(std::size_t slotBytes, std::size_t blockBytes, std::size_t slotAlign)
    : slotBytes_(RoundUpToAlign(slotBytes, slotAlign))
    , blockBytes_(std::max(blockBytes, slotBytes_)) {
    const std::lock_guard lock(Pools().Lock);
    Pools().Pools.push_back(this);
}

TSlotPool::~TSlotPool() {
    {
        const std::lock_guard lock(Pools().Lock);
        std::erase(Pools().Pools, this);
    }
    FreeBlocks();
}

void TSlotPool::ReturnUnusedRoomOfAll() {
    const std::lock_guard lock(Pools().Lock);
    for (TSlotPool* pool : Pools().Pools)
        pool->ReturnUnusedRoom();
}

void TSlotPool::ReturnUnusedRoom() {
    const std::lock_guard lock(lock_);
    // Only the untouched tail of the newest block goes back; the slots below next_ may be in use.
    if (next_)
        ReturnPages(next_, end_);
}

void* TSlotPool::Take() {
    const std::lock_guard lock(lock_);
    void* slot = given_;
    if (slot) {
        given_ = *static_cast<void**>(slot);
    } else {
        if (static_cast<std::size_t>(end_ - next_) < slotBytes_) {
            // With room reserved first, the push_back below cannot throw once the block is
            // allocated, so the new block cannot be lost.
            blocks_.reserve(blocks_.size() + 1);
            next_ = static_cast<char*>(AllocateLarge(blockBytes_));
            end_ = next_ + blockBytes_;
            blocks_.push_back(next_);
        }
        slot = next_;
        next_ += slotBytes_;
    }
    ++taken_;
    return slot;
}

void TSlotPool::GiveBack(void* slot) noexcept {
    if (!slot)
        return;
    const std::lock_guard lock(lock_);
    *static_cast<void**>(slot) = given_;
    given_ = slot;
    // When the last taken slot comes back, all blocks go at once. FreeBlocks also empties the free
    // list, so no pointer into freed memory is kept.
    if (--taken_ == 0)
        FreeBlocks();
}

void TSlotPool::FreeBlocks() noexcept {
    for (void* block : blocks_)
        FreeLarge(block, blockBytes_);
    blocks_.clear();
    next_ = end_ = nullptr;
    given_ = nullptr;
}

} // namespace qfo
