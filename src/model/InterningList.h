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
//   static bool NumberOf(Key, std::uint64_t&);    optional: a number for some keys, so that sorting compares
//                                                 numbers; keys with one come first, in the numbers' order,
//                                                 and different keys have different numbers
// Texts of new items are copied into the list's arena (one allocation per many texts). Memory per stored
// value: the text bytes, the item (a text item is a 16-byte view plus its own fields) and one list slot; the
// hash index (16 bytes a slot, at most 70% full) exists only during a bulk fill. Keys must be unique in the
// list (interning never adds a second equal item).

#include "model/HashSlots.h"
#include "model/SortedObjectList.h"
#include "model/TextArena.h"
#include "platform/ParallelSort.h"

#include <algorithm>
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

    // The same in a bulk fill, with the key's hash (Traits::Hash) computed by the caller.
    Item* FindOrAddKey(Key key, std::size_t hash) {
        if (!bulk_)
            return FindOrAddKey(key);
        if (last_ && SameKeys(Traits::KeyOf(*last_), key))
            return last_;
        return BulkFindOrAddHashed(key, hash);
    }
    // In a bulk fill, what a lookup of that hash reads first: the index slot, and then the item it holds
    // (nullptr when the slot holds another hash or nothing). Callers that look up many keys in turn ask for
    // these addresses ahead; outside a bulk fill both are nullptr.
    const void* IndexSlotOf(std::size_t hash) const { return bulk_ ? index_.HomeSlot(hash) : nullptr; }
    const Item* IndexItemOf(std::size_t hash) const { return bulk_ ? index_.HomeItem(hash) : nullptr; }

    // The stored item of the key, or nullptr.
    Item* FindKey(Key key) const {
        if (bulk_)
            return IndexFind(key);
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
        for (Item* item : this->ConstPointers()) {
            const Key key = Traits::KeyOf(*item);
            const std::size_t hash = Traits::Hash(key);
            if (!index_.Find(hash, Matching(key)))
                index_.Insert(item, hash);
        }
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
    // Log lines often repeat the value of the line before (the same client, agent or referrer), so the last
    // answer is tried first.
    Item* BulkFindOrAdd(Key key) {
        if (last_ && SameKeys(Traits::KeyOf(*last_), key))
            return last_;
        return BulkFindOrAddHashed(key, Traits::Hash(key));
    }
    Item* BulkFindOrAddHashed(Key key, std::size_t hash) {
        last_ = index_.Find(hash, Matching(key));
        if (last_)
            return last_;
        auto item = Traits::Make(key, texts_);
        index_.MakeRoomForOne();
        this->Pointers().push_back(item.get());
        last_ = item.release();
        index_.Insert(last_, hash);
        return last_;
    }
    Item* IndexFind(Key key) const { return index_.Find(Traits::Hash(key), Matching(key)); }
    static auto Matching(Key key) {
        return [key](const Item& item) { return SameKeys(Traits::KeyOf(item), key); };
    }
    // Sorts pairs of key and item, so that comparisons read the keys without visiting the items. Keys are
    // unique, so sorting long lists on a few threads gives the same order.
    void SortByKeys() {
        auto& items = this->Pointers();
        std::vector<std::pair<Key, Item*>> keyed;
        if constexpr (requires(Key key, std::uint64_t number) { Traits::NumberOf(key, number); }) {
            // Numbers first, compared as numbers; the other keys after them.
            std::vector<std::pair<std::uint64_t, Item*>> numbered;
            numbered.reserve(items.size());
            for (Item* item : items) {
                std::uint64_t number = 0;
                if (const Key key = Traits::KeyOf(*item); Traits::NumberOf(key, number))
                    numbered.emplace_back(number, item);
                else
                    keyed.emplace_back(key, item);
            }
            SortDistinctInParallel(numbered, [](const auto& a, const auto& b) { return a.first < b.first; });
            std::transform(numbered.begin(), numbered.end(), items.begin(),
                           [](const auto& pair) { return pair.second; });
        } else {
            keyed.reserve(items.size());
            for (Item* item : items)
                keyed.emplace_back(Traits::KeyOf(*item), item);
        }
        SortDistinctInParallel(
            keyed, [](const auto& a, const auto& b) { return Traits::CompareKeys(a.first, b.first) < 0; });
        std::transform(keyed.begin(), keyed.end(), items.end() - static_cast<std::ptrdiff_t>(keyed.size()),
                       [](const auto& pair) { return pair.second; });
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
    THashSlots<Item> index_;
    Item* last_ = nullptr; // the last answer of the bulk fill
    bool bulk_ = false;
    bool sortAtEnd_ = false;
};

} // namespace qfo
