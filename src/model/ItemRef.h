#pragma once

// Compact references from hits and sessions to interned items.
//
// A hit refers to six items and a session to ten; as plain pointers they would be most of a hit's size. A
// TItemRef is a 32-bit handle instead: a per-type table gives every item a handle the first time something
// refers to it, and turns the handle back into the pointer. The table only grows; an address that a freed
// item leaves and a new item of the same type takes keeps its handle, which then names the new item, so
// handles stay right across loads. Handles are never an order: nothing sorts or compares by them except for
// equality. Tables are changed on the main thread only (where the model is built); reading a reference from
// another thread while the main thread interns is not allowed, and neither is Find.

#include <cstdint>
#include <vector>

namespace qfo {

template <class T>
class THandleTable {
public:
    // 0 for nullptr.
    static std::uint32_t HandleOf(T* item) {
        if (!item)
            return 0;
        if (item == last_)
            return lastHandle_;
        const std::uint32_t handle = FindOrInsert(item);
        last_ = item;
        lastHandle_ = handle;
        return handle;
    }
    // The handle the item was given, 0 when it has none yet: only reads, so several threads may ask at once.
    static std::uint32_t Find(const T* item) {
        if (!item || slots_.empty())
            return 0;
        return *SlotFor(item);
    }
    // Gives a handle to an item that has none: Find gave 0 for it, and only other items were given handles
    // since. Its slot is the first free one from its home, found without reading the items on the way, each a
    // miss of the caches in a large table.
    static std::uint32_t AddUnknown(T* item) {
        MakeRoomForOne();
        items_.push_back(item);
        const auto handle = static_cast<std::uint32_t>(items_.size());
        Place(handle);
        last_ = item;
        lastHandle_ = handle;
        return handle;
    }
    static T* ItemOf(std::uint32_t handle) { return handle ? items_[handle - 1] : nullptr; }
    static std::size_t Size() { return items_.size(); }
    // Bytes the table holds, for memory accounting.
    static std::size_t BytesReserved() {
        return items_.capacity() * sizeof(T*) + slots_.capacity() * sizeof(std::uint32_t);
    }

private:
    static std::size_t SlotOf(const T* item, std::size_t mask) {
        const auto bits = reinterpret_cast<std::uintptr_t>(item);
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    }
    // The slot that holds the item's handle, else the empty slot where it would go.
    static std::uint32_t* SlotFor(const T* item) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = SlotOf(item, mask);; at = (at + 1) & mask) {
            std::uint32_t& slot = slots_[at];
            if (slot == 0 || items_[slot - 1] == item)
                return &slot;
        }
    }
    static std::uint32_t FindOrInsert(T* item) {
        MakeRoomForOne();
        std::uint32_t& slot = *SlotFor(item);
        if (slot == 0) {
            items_.push_back(item);
            slot = static_cast<std::uint32_t>(items_.size());
        }
        return slot;
    }
    static void MakeRoomForOne() {
        // At most three slots in four are taken: the table is as long as the model's longest list.
        if ((items_.size() + 1) * 4 > slots_.size() * 3)
            Grow();
    }
    static void Grow() {
        slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
        for (std::uint32_t handle = 1; handle <= items_.size(); ++handle)
            Place(handle);
    }
    // Puts the handle of an item that no slot names in the first free slot from the item's home.
    static void Place(std::uint32_t handle) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = SlotOf(items_[handle - 1], mask);; at = (at + 1) & mask)
            if (slots_[at] == 0) {
                slots_[at] = handle;
                return;
            }
    }

    static inline std::vector<T*> items_;
    static inline std::vector<std::uint32_t> slots_;
    static inline T* last_ = nullptr;
    static inline std::uint32_t lastHandle_ = 0;
};

// Behaves like T*: converts to it, dereferences with ->, compares with pointers and other references.
template <class T>
class TItemRef {
public:
    TItemRef() = default;
    TItemRef(T* item)
        : handle_(THandleTable<T>::HandleOf(item)) {}
    TItemRef& operator=(T* item) {
        handle_ = THandleTable<T>::HandleOf(item);
        return *this;
    }
    // The reference of the item that THandleTable<T>::Find gave the handle of, made on any thread.
    static TItemRef OfHandle(std::uint32_t handle) {
        TItemRef ref;
        ref.handle_ = handle;
        return ref;
    }

    T* Get() const { return THandleTable<T>::ItemOf(handle_); }
    // The handle itself (0 for nullptr): a dense number that tables of per-item marks may be indexed by,
    // which spares a test the item's memory.
    std::uint32_t Handle() const { return handle_; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    friend bool operator==(TItemRef a, TItemRef b) { return a.handle_ == b.handle_; }
    friend bool operator==(TItemRef a, T* b) { return a.Get() == b; }

private:
    std::uint32_t handle_ = 0;
};

} // namespace qfo
