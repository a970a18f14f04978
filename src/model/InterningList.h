#pragma once

// Interning lists: every value is stored once and callers always receive the stored item.
//
// Two ways to fill a list give the same items, order and indexes:
// - one at a time (FindOrAddKey outside a bulk fill): binary search by key, insertion at the documented
//   position; no probe item is built, an item is made only for a new key;
// - in bulk while a log loads (BeginBulk .. EndBulk): the list stays in arrival order, a hash index answers
//   FindOrAddKey, and EndBulk sorts once by the list's comparison and drops the index.
// Both agree because the order is a strict total order on keys (Traits::CompareKeys) and the index holds
// every key once, so the sorted result does not depend on arrival order.
//
// A list class plugs in through Traits:
//   using Key = ...;                              cheap to copy, e.g. std::string_view
//   static Key KeyOf(const Item&);
//   static int CompareKeys(Key, Key);             exact, antisymmetric
//   static std::size_t Hash(Key);                 equal keys (CompareKeys == 0) hash alike
//   static std::unique_ptr<Item> Make(Key, TTextArena&);
//   static bool SameKeys(Key, Key);               optional: CompareKeys == 0, answered sooner
// Texts of new items are copied into the list's arena (one allocation per many texts). Memory per stored
// value: the text bytes, the item (a text item is a 16-byte view plus its own fields) and one list slot; the
// hash index (16 bytes a slot, at most 70% full) exists only during a bulk fill. Keys must be unique in the
// list (interning never adds a second equal item).

#include "model/ParallelSort.h"
#include "model/SortedObjectList.h"
#include "model/TextArena.h"

#include <cstdint>
#include <vector>

namespace qfo {

template <class Item, class Traits>
class TInterningList : public TSortedObjectList<Item> {
    using Base = TSortedObjectList<Item>;

public:
    using Key = typename Traits::Key;
    using Base::Base;

    int Compare(const Item& a, const Item& b) const final {
        return Traits::CompareKeys(Traits::KeyOf(a), Traits::KeyOf(b));
    }

    // The stored item of the key, made and added when the list has none. Owning lists only.
    Item* FindOrAddKey(Key key) {
        if (!this->OwnsObjects())
            throw std::logic_error("only an owning list makes items");
        if (bulk_)
            return BulkFindOrAdd(key);
        if (this->Sorted()) {
            const int position = FindPositionOfKey(key);
            if (position < this->Count() && SameKey(this->Pointers()[position], key))
                return this->Pointers()[position];
            auto item = Traits::Make(key, texts_);
            this->InsertPointerAt(position, item.get());
            return item.release();
        }
        if (Item* found = FirstWithKey(key))
            return found;
        auto item = Traits::Make(key, texts_);
        this->Pointers().push_back(item.get());
        return item.release();
    }

    // The stored item of the key, or nullptr.
    Item* FindKey(Key key) const {
        if (bulk_)
            return index_.Find(key);
        if (this->Sorted()) {
            const int position = FindPositionOfKey(key);
            return position < this->Count() && SameKey(this->ConstPointers()[position], key)
                       ? this->ConstPointers()[position]
                       : nullptr;
        }
        return FirstWithKey(key);
    }

    // Starts a bulk fill: until EndBulk, add items only through FindOrAddKey.
    void BeginBulk(std::size_t expectedKeys = 0) {
        if (bulk_)
            return;
        sortAtEnd_ = this->Sorted();
        this->MarkSorted(false);
        index_.Reset(std::max<std::size_t>(expectedKeys, this->ConstPointers().size()));
        for (Item* item : this->ConstPointers())
            index_.InsertIfAbsent(item);
        last_ = nullptr;
        bulk_ = true;
    }
    // Ends a bulk fill: sorts once when the list was Sorted, and frees the index.
    void EndBulk() {
        if (!bulk_)
            return;
        bulk_ = false;
        index_.Reset(0);
        if (sortAtEnd_)
            SortByKeys();
    }
    bool InBulk() const { return bulk_; }

    // Where the list keeps the texts of the items it makes; callers that build items themselves may use it.
    TTextArena& Texts() { return texts_; }

private:
    // Open addressing over the items, with each slot's hash kept beside it so that most probes never touch
    // an item. A slot holds no key: the item found is about to be used anyway, and small slots keep the
    // probes of a large index in the caches.
    class THashIndex {
    public:
        void Reset(std::size_t expected) {
            std::size_t capacity = 16;
            while (capacity * 7 / 10 < expected)
                capacity *= 2;
            // Swapped, not assigned: an index that is no longer needed gives its memory back.
            std::vector<TSlot>(expected ? capacity : 0, TSlot{}).swap(slots_);
            used_ = 0;
        }
        Item* Find(Key key) const {
            if (slots_.empty())
                return nullptr;
            const std::size_t hash = Traits::Hash(key);
            for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
                const TSlot& slot = slots_[at];
                if (!slot.item)
                    return nullptr;
                if (slot.hash == hash && SameKeys(Traits::KeyOf(*slot.item), key))
                    return slot.item;
            }
        }
        // Grows ahead so that the next insertion allocates nothing.
        void MakeRoomForOne() {
            if ((used_ + 1) * 10 > slots_.size() * 7)
                Grow();
        }
        // Adds the item unless an item with its key is there.
        void InsertIfAbsent(Item* item) {
            MakeRoomForOne();
            const Key key = Traits::KeyOf(*item);
            const std::size_t hash = Traits::Hash(key);
            for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
                TSlot& slot = slots_[at];
                if (!slot.item) {
                    slot = {hash, item};
                    ++used_;
                    return;
                }
                if (slot.hash == hash && SameKeys(Traits::KeyOf(*slot.item), key))
                    return;
            }
        }

    private:
        struct TSlot {
            std::size_t hash = 0;
            Item* item = nullptr;
        };
        std::size_t Mask() const { return slots_.size() - 1; }
        void Grow() {
            std::vector<TSlot> old = std::move(slots_);
            slots_.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
            for (const TSlot& slot : old)
                if (slot.item)
                    for (std::size_t at = slot.hash & Mask();; at = (at + 1) & Mask())
                        if (!slots_[at].item) {
                            slots_[at] = slot;
                            break;
                        }
        }

        std::vector<TSlot> slots_;
        std::size_t used_ = 0;
    };

    // Log lines often repeat the value of the line before (the same client, agent or referrer), so the last
    // answer is tried first.
    Item* BulkFindOrAdd(Key key) {
        if (last_ && SameKeys(Traits::KeyOf(*last_), key))
            return last_;
        last_ = index_.Find(key);
        if (last_)
            return last_;
        auto item = Traits::Make(key, texts_);
        index_.MakeRoomForOne();
        this->Pointers().push_back(item.get());
        last_ = item.release();
        index_.InsertIfAbsent(last_);
        return last_;
    }
    // Sorts pairs of key and item, so that comparisons read the keys without visiting the items. Keys are
    // unique, so sorting long lists on a few threads gives the same order.
    void SortByKeys() {
        auto& items = this->Pointers();
        std::vector<std::pair<Key, Item*>> keyed;
        keyed.reserve(items.size());
        for (Item* item : items)
            keyed.emplace_back(Traits::KeyOf(*item), item);
        SortDistinctInParallel(
            keyed, [](const auto& a, const auto& b) { return Traits::CompareKeys(a.first, b.first) < 0; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            items[i] = keyed[i].second;
        this->MarkSorted(true);
    }
    int FindPositionOfKey(Key key) const {
        return this->FindPositionWith(
            [&](const Item& item) { return Traits::CompareKeys(Traits::KeyOf(item), key); }, 0,
            this->Count() - 1);
    }
    static bool SameKeys(Key a, Key b) {
        if constexpr (requires { Traits::SameKeys(a, b); })
            return Traits::SameKeys(a, b);
        else
            return Traits::CompareKeys(a, b) == 0;
    }
    static bool SameKey(const Item* item, Key key) { return SameKeys(Traits::KeyOf(*item), key); }
    Item* FirstWithKey(Key key) const {
        for (Item* item : this->ConstPointers())
            if (SameKey(item, key))
                return item;
        return nullptr;
    }

    TTextArena texts_;
    THashIndex index_;
    Item* last_ = nullptr; // the last answer of the bulk fill
    bool bulk_ = false;
    bool sortAtEnd_ = false;
};

} // namespace qfo
