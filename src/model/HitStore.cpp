#include "model/HitStore.h"

#include "platform/Errors.h"

#include <string>

namespace qfo {

TLogItem* THitStore::CreateItem() {
    if (count_ == blocks_.size() * BlockHits)
        blocks_.push_back(std::make_unique<TLogItem[]>(BlockHits));
    return At(count_++);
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
