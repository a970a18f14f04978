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
class THitStore {
    static_assert(std::is_trivially_destructible_v<TLogItem>, "blocks are freed without ending their hits");
    // Blocks of several megabytes, most of which take huge pages (AllocateLarge).
    static constexpr int BlockBits = 17;
    static constexpr std::size_t BlockHits = std::size_t{1} << BlockBits;

public:
    THitStore() = default;
    ~THitStore();
    THitStore(const THitStore&) = delete;
    THitStore& operator=(const THitStore&) = delete;

    // The store whose blocks hold the hit; nil for a hit made elsewhere.
    static THitStore* Holding(const TLogItem* hit);

    // Walks the hits in reading order, giving pointers to them.
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TLogItem*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TLogItem*;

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
    std::size_t count_ = 0;
};

} // namespace qfo
