#include "model/HitStore.h"

#include "platform/Errors.h"
#include "platform/FreeMemory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace qfo {

namespace {

// Every store's blocks by their first hit, so that a hit finds its store. Blocks come and go with loads;
// hits look here only for what few of them have.
struct TBlockIndex {
    std::shared_mutex Lock;
    std::map<const TLogItem*, THitStore*, std::less<>> Stores;
};

TBlockIndex& Blocks() {
    static TBlockIndex index;
    return index;
}

} // namespace

THitStore::~THitStore() {
    TBlockIndex& index = Blocks();
    const std::unique_lock lock(index.Lock);
    for (const auto& block : blocks_)
        index.Stores.erase(block.get());
}

THitStore* THitStore::Holding(const TLogItem* hit) {
    TBlockIndex& index = Blocks();
    const std::shared_lock lock(index.Lock);
    auto after = index.Stores.upper_bound(hit);
    if (after == index.Stores.begin())
        return nullptr;
    const auto& [first, store] = *std::prev(after);
    const auto offset = reinterpret_cast<std::uintptr_t>(hit) - reinterpret_cast<std::uintptr_t>(first);
    return offset < BlockHits * sizeof(TLogItem) ? store : nullptr;
}

TLogItem* THitStore::CreateItem() {
    if (count_ == blocks_.size() * BlockHits) {
        std::unique_ptr<TLogItem, TFreeBlock> block(
            static_cast<TLogItem*>(AllocateLarge(BlockHits * sizeof(TLogItem))));
        blocks_.push_back(std::move(block));
        TBlockIndex& index = Blocks();
        const std::unique_lock lock(index.Lock);
        index.Stores.emplace(blocks_.back().get(), this);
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
