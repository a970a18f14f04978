#pragma once

#include "platform/FreeMemory.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace qfo {

// An allocator whose room comes from take(bytes) and goes back through giveBack(room, bytes). Elements made
// without a value are left as their type leaves them (no zeroing of numbers that are written next anyway).
template <class T, void* (*Take)(std::size_t), void (*GiveBack)(void*, std::size_t)>
class TRoomAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = TRoomAllocator<U, Take, GiveBack>;
    };

    TRoomAllocator() = default;
    template <class U>
    TRoomAllocator(const TRoomAllocator<U, Take, GiveBack>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(Take(count * sizeof(T))); }
    void deallocate(T* room, std::size_t count) noexcept { GiveBack(room, count * sizeof(T)); }

    template <class U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const TRoomAllocator<U, Take, GiveBack>&) const noexcept {
        return true;
    }
};

// An allocator for the large arrays of a load's finishing steps: their room comes from AllocateLarge, so it
// takes huge pages and goes back to the system as soon as it is freed, whichever thread used it, rather than
// staying with that thread's heap.
template <class T>
using TLargeAllocator = TRoomAllocator<T, AllocateLarge, FreeLarge>;

template <class T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;

// For room set aside for the most items there can be, of which only a part is written: from AllocateSparse.
template <class T>
using TSparseVector = std::vector<T, TRoomAllocator<T, AllocateSparse, FreeLarge>>;

} // namespace qfo
