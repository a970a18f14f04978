#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace qfo {

class TSessionItem;

// Room for the sessions of an owning session list, in blocks: a load makes a million sessions, which then
// cost no heap block (and its header) each. Sessions made here are ended by deleting them as usual (the
// session's delete only runs the destructor); the blocks go with the store, after every session in them
// has been deleted.
class TSessionStore {
public:
    TSessionStore() = default;
    TSessionStore(const TSessionStore&) = delete;
    TSessionStore& operator=(const TSessionStore&) = delete;

    // Count new sessions side by side in a block of their own, constructed on a few threads.
    std::span<TSessionItem> Create(std::size_t count);
    // Takes over the source's blocks (with the sessions in them); the source is left empty.
    void TakeFrom(TSessionStore& source);
    std::size_t BytesReserved() const { return bytes_; }
    // Each block's sessions, the blocks in the order they were made or taken over.
    std::vector<std::span<TSessionItem>> Blocks() const;

private:
    // Gives a block back without ending the sessions in it.
    struct TFreeBlock {
        std::size_t Count = 0;
        void operator()(TSessionItem* block) const;
    };

    std::vector<std::unique_ptr<TSessionItem, TFreeBlock>> blocks_;
    std::size_t bytes_ = 0;
};

} // namespace qfo
