/*
 * Allocates blocks of sessions and registers each block with TSessionDirectory so its sessions get
 * references. Each block is held by a unique_ptr whose deleter unregisters the block and frees it.
 */
#include "model/SessionStore.h"

#include "model/Session.h"
#include "model/SessionRef.h"
#include "platform/FreeMemory.h"
#include "platform/ParallelFor.h"

#include <iterator>
#include <memory>

namespace qfo {

std::span<TSessionItem> TSessionStore::Create(std::size_t count) {
    if (count == 0)
        return {};
    // Raw memory only; no session is constructed yet.
    TSessionItem* const first = static_cast<TSessionItem*>(AllocateLarge(count * sizeof(TSessionItem)));
    // If registration throws, the raw block is freed by hand, because no deleter owns it yet.
    try {
        TSessionDirectory::Register(first, count);
    } catch (...) {
        FreeLarge(first, count * sizeof(TSessionItem));
        throw;
    }
    // From here the block gives its references back when it goes.
    std::unique_ptr<TSessionItem, TFreeBlock> block(first, TFreeBlock{count});
    // Constructs the sessions in parallel and flags each one as held by a store.
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            std::construct_at(first + i)->inStore_ = true;
    });
    blocks_.push_back(std::move(block));
    bytes_ += count * sizeof(TSessionItem);
    return {first, count};
}

void TSessionStore::TFreeBlock::operator()(TSessionItem* block) const {
    // Unregisters before freeing, so no registered run points at freed memory.
    TSessionDirectory::Unregister(block);
    FreeLarge(block, Count * sizeof(TSessionItem));
}

std::vector<std::span<TSessionItem>> TSessionStore::Blocks() const {
    std::vector<std::span<TSessionItem>> blocks;
    blocks.reserve(blocks_.size());
    // The deleter's Count is the only record of a block's length.
    for (const auto& block : blocks_)
        blocks.emplace_back(block.get(), block.get_deleter().Count);
    return blocks;
}

void TSessionStore::TakeFrom(TSessionStore& source) {
    // Moves the unique_ptrs, so ownership changes hands and the memory stays in place; the
    // source's emptied pointers are then cleared.
    blocks_.insert(blocks_.end(), std::make_move_iterator(source.blocks_.begin()),
                   std::make_move_iterator(source.blocks_.end()));
    bytes_ += source.bytes_;
    source.blocks_.clear();
    source.bytes_ = 0;
}

} // namespace qfo
