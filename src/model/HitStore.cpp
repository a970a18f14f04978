#include "model/HitStore.h"

#include "platform/Errors.h"
#include "platform/FreeMemory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>

namespace qfo {

namespace {

struct TBlock {
    THitStore* Store = nullptr;
    std::uint32_t Slot = 0;
};

// Every store's blocks by their first hit, so that a hit finds its store and its number. Blocks come and go
// with loads; hits look here only for what few of them have. The slots that blocks gave back are taken
// again first.
struct TBlockIndex {
    std::shared_mutex Lock;
    std::map<const TLogItem*, TBlock, std::less<>> Blocks;
    std::vector<std::uint32_t> FreeSlots;
    std::uint32_t NextSlot = 1;
};

// Never destroyed, as the session directory: a model still held at exit frees its hits after the statics.
TBlockIndex& Blocks() {
    static TBlockIndex& index = *new TBlockIndex;
    return index;
}

// The block that holds the hit, under the index's lock; nil for a hit made elsewhere.
const TBlock* BlockHolding(const TBlockIndex& index, const TLogItem* hit) {
    auto after = index.Blocks.upper_bound(hit);
    if (after == index.Blocks.begin())
        return nullptr;
    const auto& [first, block] = *std::prev(after);
    const auto offset = reinterpret_cast<std::uintptr_t>(hit) - reinterpret_cast<std::uintptr_t>(first);
    return offset < THitStore::BlockHits * sizeof(TLogItem) ? &block : nullptr;
}

} // namespace

THitStore::~THitStore() {
    TBlockIndex& index = Blocks();
    const std::unique_lock lock(index.Lock);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        index.Blocks.erase(blocks_[i].get());
        slots_[slotOf_[i]] = nullptr;
        index.FreeSlots.push_back(slotOf_[i]);
    }
}

THitStore* THitStore::Holding(const TLogItem* hit) {
    TBlockIndex& index = Blocks();
    const std::shared_lock lock(index.Lock);
    const TBlock* block = BlockHolding(index, hit);
    return block ? block->Store : nullptr;
}

std::uint32_t THitStore::NumberOf(const TLogItem* hit) {
    TBlockIndex& index = Blocks();
    const std::shared_lock lock(index.Lock);
    const TBlock* block = BlockHolding(index, hit);
    if (!block)
        throw std::logic_error("a hit that no store holds has no number");
    return (block->Slot << BlockBits) | static_cast<std::uint32_t>(hit - slots_[block->Slot]);
}

TLogItem* THitStore::CreateItem() {
    if (count_ == blocks_.size() * BlockHits) {
        std::unique_ptr<TLogItem, TFreeBlock> block(
            static_cast<TLogItem*>(AllocateLarge(BlockHits * sizeof(TLogItem))));
        slotOf_.reserve(blocks_.size() + 1);
        blocks_.reserve(blocks_.size() + 1);
        TBlockIndex& index = Blocks();
        const std::unique_lock lock(index.Lock);
        std::uint32_t slot = 0;
        if (!index.FreeSlots.empty()) {
            slot = index.FreeSlots.back();
            index.FreeSlots.pop_back();
        } else if (index.NextSlot < Slots) {
            slot = index.NextSlot++;
        } else {
            throw std::length_error("too many hits for their 32-bit numbers");
        }
        slots_[slot] = block.get();
        index.Blocks.emplace(block.get(), TBlock{this, slot});
        slotOf_.push_back(slot);
        blocks_.push_back(std::move(block));
    }
    return std::construct_at(At(count_++));
}

void THitStore::TFreeBlock::operator()(TLogItem* block) const {
    FreeLarge(block, BlockHits * sizeof(TLogItem));
}

TLogItem* THitStore::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return At(static_cast<std::size_t>(index));
}

std::size_t THitStore::BytesReserved() const {
    return blocks_.size() * BlockHits * sizeof(TLogItem) + blocks_.capacity() * sizeof(blocks_[0]);
}

} // namespace qfo
