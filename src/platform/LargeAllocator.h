#pragma once

#include "platform/FreeMemory.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace qfo {

// An allocator for the large arrays of a load's finishing steps: their room comes from AllocateLarge, so it
// takes huge pages and goes back to the system as soon as it is freed, whichever thread used it, rather than
// staying with that thread's heap. Elements made without a value are left as their type leaves them (no
// zeroing of numbers that are written next anyway).
template <class T>
class TLargeAllocator {
public:
    using value_type = T;

    TLargeAllocator() = default;
    template <class U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* room, std::size_t count) noexcept { FreeLarge(room, count * sizeof(T)); }

    template <class U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const TLargeAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;

} // namespace qfo
