/*
 * Gives out and takes back room for large arrays. On Linux, requests of at least 2 MiB are mapped
 * directly: aligned and advised toward huge pages, or advised away from them. Smaller requests,
 * and all requests elsewhere, use operator new. FreeLarge chooses its path from the byte count
 * alone, so it must get the same size that was allocated. It also trims the glibc heap and
 * discards whole pages inside a buffer that stays in use.
 */
#include "platform/FreeMemory.h"

#include <cstdint>
#include <cstdlib> // defines __GLIBC__ on glibc systems
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qfo {
namespace {

#if defined(__linux__)
// 2 << 20 is 2 MiB, both the huge page size aimed at here and the size from which room is mapped
// instead of taken from the heap.
constexpr std::uintptr_t HugePageBytes = std::uintptr_t{2} << 20;

std::uintptr_t PageBytes() {
    // Read once and kept, as the page size does not change while the program runs.
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return pageSize;
}

// For example, RoundUp(5000, 4096) is 8192.
std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
    return (value + unit - 1) / unit * unit;
}

void* Map(std::uintptr_t length) {
    void* const mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return mapped;
}
#endif

} // namespace

void* AllocateLarge(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= HugePageBytes) {
        // Mapped one stretch longer than asked, so that the room can begin on a stretch's border.
        const std::uintptr_t length = RoundUp(bytes, PageBytes());
        // For example, 5 MiB maps 7 MiB. If the mapping starts 1 MiB past a 2 MiB border, begin is
        // 1 MiB further on. The first MiB and the last MiB are unmapped, leaving exactly 5 MiB
        // that starts on a border.
        const std::uintptr_t mappedLength = length + HugePageBytes;
        void* const mapped = Map(mappedLength);
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t begin = RoundUp(start, HugePageBytes);
        if (begin > start)
            munmap(mapped, begin - start);
        if (start + mappedLength > begin + length)
            munmap(reinterpret_cast<void*>(begin + length), start + mappedLength - begin - length);
        // The tail after the last whole stretch stays in small pages: a huge page there would be partly
        // unused.
        madvise(reinterpret_cast<void*>(begin), bytes / HugePageBytes * HugePageBytes, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(begin);
    }
#endif
    // Below 2 MiB, and on systems other than Linux, room comes from the ordinary heap.
    return ::operator new(bytes);
}

void* AllocateSparse(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= HugePageBytes) {
        const std::uintptr_t length = RoundUp(bytes, PageBytes());
        void* const room = Map(length);
        // Small pages even where the system gives huge pages unasked.
        madvise(room, length, MADV_NOHUGEPAGE);
        return room;
    }
#endif
    return ::operator new(bytes);
}

void FreeLarge(void* room, std::size_t bytes) {
    if (!room)
        return;
#if defined(__linux__)
    if (bytes >= HugePageBytes) {
        // Unmaps the page-rounded length, which is exactly what stayed mapped after AllocateLarge
        // trimmed the head and tail.
        munmap(room, RoundUp(bytes, PageBytes()));
        return;
    }
#endif
    ::operator delete(room);
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    // An argument of 0 keeps no spare room at the top of the heap.
    malloc_trim(0);
#endif
}

void ReturnPages(const void* begin, const void* end) {
#if defined(__linux__)
    const std::uintptr_t pageSize = PageBytes();
    // Both ends are rounded inward, so pages only partly inside the range keep their data. With
    // 4096-byte pages, [1000, 10000) discards only [4096, 8192).
    const std::uintptr_t first = RoundUp(reinterpret_cast<std::uintptr_t>(begin), pageSize);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / pageSize * pageSize;
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

} // namespace qfo
