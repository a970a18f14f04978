#pragma once

#include "model/LogItem.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace qfo {

class TCsUriStemItem;

// The model's hits, which it owns, in reading order. Hits live in blocks of a fixed size, so that millions
// of them cost no heap block, destructor or list slot each: the place of a hit is its position. Beside the
// hits the store keeps what only a few of them have (large byte counts, tag paths), which a hit finds through
// Holding.
//
// Every hit of every store also has a 32-bit number, which the sessions' hit lists keep instead of a pointer:
// each block takes a slot of one table shared by all stores, and a number is the slot's and the place's in
// the block. Number 0 is no hit.
class THitStore {
    static_assert(std::is_trivially_destructible_v<TLogItem>, "blocks are freed without ending their hits");

public:
    // Blocks of several megabytes, most of which take huge pages (AllocateLarge).
    static constexpr int BlockBits = 17;
    static constexpr std::size_t BlockHits = std::size_t{1} << BlockBits;
    // Slot 0 is never given out, so that number 0 is no hit.
    static constexpr std::uint32_t Slots = std::uint32_t{1} << (32 - BlockBits);

    THitStore() = default;
    ~THitStore();
    THitStore(const THitStore&) = delete;
    THitStore& operator=(const THitStore&) = delete;

    // The store whose blocks hold the hit; nil for a hit made elsewhere.
    static THitStore* Holding(const TLogItem* hit);
    // The hit's number; throws std::logic_error for a hit that no store holds. Asks the blocks' index, as
    // Holding does: a store's own hits are numbered faster by NumberAt.
    static std::uint32_t NumberOf(const TLogItem* hit);
    // No lock: a number is only read while its block lives, and the block's slot never moves meanwhile.
    static TLogItem* HitOf(std::uint32_t number) {
        return slots_[number >> BlockBits] + (number & (BlockHits - 1));
    }

    // What walking hits gives: pointers to them, made as they are asked for.
    struct THitPointers {
        using value_type = TLogItem*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TLogItem*;
    };

    // Walks the hits in reading order, giving pointers to them.
    class TIterator : public THitPointers {
    public:
        using iterator_category = std::forward_iterator_tag;

        TIterator() = default;
        TIterator(const THitStore* store, std::size_t index)
            : store_(store)
            , index_(index) {}
        TLogItem* operator*() const { return store_->At(index_); }
        TIterator& operator++() {
            ++index_;
            return *this;
        }
        TIterator operator++(int) {
            TIterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const TIterator& a, const TIterator& b) { return a.index_ == b.index_; }

    private:
        const THitStore* store_ = nullptr;
        std::size_t index_ = 0;
    };

    // A new hit with every field zero or empty, after the others.
    TLogItem* CreateItem();

    int Count() const { return static_cast<int>(count_); }
    // Raises a list error for an index out of range.
    TLogItem* GetItem(int index) const;
    // The hit at an index below Count, unchecked.
    TLogItem* At(std::size_t index) const {
        return blocks_[index >> BlockBits].get() + (index & (BlockHits - 1));
    }
    // The number of the hit at an index below Count.
    std::uint32_t NumberAt(std::size_t index) const {
        return (slotOf_[index >> BlockBits] << BlockBits) |
               static_cast<std::uint32_t>(index & (BlockHits - 1));
    }
    TIterator begin() const { return {this, 0}; }
    TIterator end() const { return {this, count_}; }

    std::size_t BytesReserved() const;

    // The byte counts of hits that sent 4 GiB or more (TLogItem::GetBytes).
    std::unordered_map<const TLogItem*, std::uint64_t> LargeByteCounts;
    // The tag paths of page-tag hits (TLogItem::GetTagPath).
    std::unordered_map<const TLogItem*, TCsUriStemItem*> TagPaths;

private:
    // Gives a block's room back; hits end with nothing to release.
    struct TFreeBlock {
        void operator()(TLogItem* block) const;
    };

    // A block's hits are made one by one as they are created, so that no hit is written twice.
    std::vector<std::unique_ptr<TLogItem, TFreeBlock>> blocks_;
    std::vector<std::uint32_t> slotOf_; // each block's slot
    std::size_t count_ = 0;

    // Each slot's block; written under the blocks' index's lock.
    static inline TLogItem* slots_[Slots] = {};
};

} // namespace qfo
