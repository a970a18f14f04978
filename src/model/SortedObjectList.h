#pragma once

// Ordered object lists of the model.
//
// Design: a list holds plain pointers to its items and either owns them (frees them on removal, clearing and
// destruction) or only refers to them; the choice is made at construction. Owning lists take items as
// std::unique_ptr and referring lists as plain pointers, so no call can silently leak or double-free an item.
// The order is the list's virtual Compare; items themselves need no virtual functions (an item class that is
// subclassed within one list needs a virtual destructor, and then the checked getter GetItemAs works).
// Binary search, insertion point and quicksort follow the model's documented algorithms exactly, so the
// position of equal items is reproducible. Interning lists add a hash index on top (InterningList.h).

#include "platform/Errors.h"
#include "platform/ListAlgorithms.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qfo {

enum class TOwnership { Owns, Refers };

template <class Item>
class TSortedObjectList {
public:
    explicit TSortedObjectList(TOwnership ownership = TOwnership::Owns)
        : owns_(ownership == TOwnership::Owns) {}
    TSortedObjectList(const TSortedObjectList&) = delete;
    TSortedObjectList& operator=(const TSortedObjectList&) = delete;
    virtual ~TSortedObjectList() { Clear(); }

    // Negative, zero or positive for a before, equal to, after b. Must be antisymmetric and exact.
    virtual int Compare(const Item& a, const Item& b) const = 0;

    bool OwnsObjects() const { return owns_; }
    bool Sorted() const { return sorted_; }
    bool Unique() const { return unique_; }
    int Count() const { return static_cast<int>(items_.size()); }
    void SetCapacity(int capacity) { items_.reserve(static_cast<std::size_t>(std::max(capacity, 0))); }

    Item* GetItem(int index) const {
        CheckIndex(index);
        return items_[static_cast<std::size_t>(index)];
    }
    // The item as the given subclass; raises an invalid-cast error for an item of another class.
    template <class T>
    T* GetItemAs(int index) const {
        static_assert(std::is_polymorphic_v<Item>, "checked getters need a polymorphic item base");
        T* item = dynamic_cast<T*>(GetItem(index));
        if (!item)
            throw EInvalidCast("Invalid class typecast");
        return item;
    }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

    // Owning lists. Add appends, or inserts at the Compare position when Sorted.
    int Add(std::unique_ptr<Item> item) {
        RequireOwning();
        const int position = AddPointer(item.get());
        item.release();
        return position;
    }
    // Raises "Item already exist!" when Unique and an equal item is present; the item then stays with the
    // caller (it is moved from only on success).
    int InsertSorted(std::unique_ptr<Item>&& item) {
        RequireOwning();
        const int position = InsertSortedPointer(item.get());
        item.release();
        return position;
    }
    // Index of an equal item; the item is added when there is none, else freed. A null item gives 0.
    int FindOrAdd(std::unique_ptr<Item> item) {
        RequireOwning();
        if (!item)
            return 0;
        bool added = false;
        const int position = FindOrAddPointer(item.get(), added);
        if (added)
            item.release();
        return position;
    }
    void SetItem(int index, std::unique_ptr<Item> item) {
        RequireOwning();
        SetItemPointer(index, item.release());
    }

    // Referring lists: the same operations on items that some other list owns.
    int Add(Item* item) {
        RequireReferring();
        return AddPointer(item);
    }
    int InsertSorted(Item* item) {
        RequireReferring();
        return InsertSortedPointer(item);
    }
    int FindOrAdd(Item* item) {
        RequireReferring();
        if (!item)
            return 0;
        bool added = false;
        return FindOrAddPointer(item, added);
    }
    void SetItem(int index, Item* item) {
        RequireReferring();
        SetItemPointer(index, item);
    }

    // Index of an equal item in [low, high], else the index at which the object would be inserted.
    int FindPosition(const Item& object, int low, int high) const {
        return FindPositionWith([&](const Item& item) { return Compare(item, object); }, low, high);
    }

    void SetSorted(bool sorted) {
        if (sorted && !sorted_) {
            sorted_ = true;
            QuickSort(0, Count() - 1);
        }
        sorted_ = sorted;
    }
    // On: sorts, then checks that no two neighbours are equal; the flag is set only when none are.
    void SetUnique(bool unique) {
        if (!unique) {
            unique_ = false;
            return;
        }
        SetSorted(true);
        for (int i = 1; i < Count(); ++i)
            if (Compare(*items_[i - 1], *items_[i]) == 0)
                throw EListError("List already contain not unique elements!");
        unique_ = true;
    }

    // In-place quicksort of [low, high] with the middle item as pivot; equal items end in no defined order.
    void QuickSort(int low, int high) {
        QuickSortRange(items_.data(), low, high,
                       [this](const Item& a, const Item& b) { return Compare(a, b); });
    }

    // Makes this (referring) list hold the source's items in the source's order, sorted afterwards when
    // Sorted is on.
    void CopyFrom(const TSortedObjectList& source) {
        RequireReferring();
        if (&source == this)
            return;
        Clear();
        const bool wasSorted = sorted_;
        sorted_ = false;
        items_.reserve(source.items_.size());
        for (Item* item : source.items_)
            AddPointer(item);
        SetSorted(wasSorted);
    }
    // A new list of the same class that refers to the source's items, in the source's order, not Sorted.
    template <class List>
    static std::unique_ptr<List> CreateCopy(const List& source) {
        auto copy = std::make_unique<List>(TOwnership::Refers);
        copy->CopyFrom(source);
        return copy;
    }
    // Adds to the destination every item x with low <= x <= high, in this list's order.
    void CopyRange(TSortedObjectList& destination, const Item& low, const Item& high) const {
        if (!sorted_) {
            for (Item* item : items_)
                if (Compare(*item, low) >= 0 && Compare(*item, high) <= 0)
                    destination.Add(item);
            return;
        }
        const auto [first, last] = FindSortedRange(
            items_.data(), Count(), [&](const Item& item) { return Compare(item, low); },
            [&](const Item& item) { return Compare(item, high); });
        for (int i = first; i <= last; ++i)
            destination.Add(items_[i]);
    }

    void Delete(int index) {
        CheckIndex(index);
        Item* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        if (owns_)
            delete item;
    }
    void Clear() {
        if (owns_)
            for (Item* item : items_)
                delete item;
        items_.clear();
    }

protected:
    // The documented binary search, with itemVersusObject(item) standing for Compare(item, object).
    template <class ItemVersusObject>
    int FindPositionWith(ItemVersusObject itemVersusObject, int low, int high) const {
        return FindSortedPosition(items_.data(), itemVersusObject, low, high);
    }

    std::vector<Item*>& Pointers() { return items_; }
    const std::vector<Item*>& ConstPointers() const { return items_; }
    void InsertPointerAt(int position, Item* item) { items_.insert(items_.begin() + position, item); }
    // Sets the flag without sorting, for a caller that has just put the items in order itself.
    void MarkSorted(bool sorted) { sorted_ = sorted; }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    void RequireOwning() const {
        if (!owns_)
            throw std::logic_error("this list refers to its items; add them as plain pointers");
    }
    void RequireReferring() const {
        if (owns_)
            throw std::logic_error("this list owns its items; hand them over as unique pointers");
    }

    int AddPointer(Item* item) {
        if (sorted_)
            return InsertSortedPointer(item);
        items_.push_back(item);
        return Count() - 1;
    }
    int InsertSortedPointer(Item* item) {
        const int position = FindPosition(*item, 0, Count() - 1);
        if (unique_ && position < Count() && Compare(*items_[position], *item) == 0)
            throw EListError("Item already exist!");
        InsertPointerAt(position, item);
        return position;
    }
    int FindOrAddPointer(Item* item, bool& added) {
        if (sorted_) {
            const int position = FindPosition(*item, 0, Count() - 1);
            if (position < Count() && Compare(*items_[position], *item) == 0)
                return position;
            added = true;
            if (position == Count()) {
                InsertPointerAt(position, item);
                return position;
            }
            return InsertSortedPointer(item);
        }
        for (int i = 0; i < Count(); ++i)
            if (Compare(*items_[i], *item) == 0)
                return i;
        added = true;
        items_.push_back(item);
        return Count() - 1;
    }
    void SetItemPointer(int index, Item* item) {
        CheckIndex(index);
        Item*& slot = items_[static_cast<std::size_t>(index)];
        if (owns_ && slot != item)
            delete slot;
        slot = item;
        if (sorted_)
            QuickSort(0, Count() - 1);
    }

    std::vector<Item*> items_;
    bool owns_;
    bool sorted_ = false;
    bool unique_ = false;
};

} // namespace qfo
