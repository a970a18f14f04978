#pragma once

#include <cstddef>
#include <mutex>
#include <type_traits>
#include <vector>

namespace qfo {

// Room for many small objects of one size that are made on whichever thread and mostly go together (a
// model's clients): slots cut from blocks taken with AllocateLarge. Made one by one on the pool's threads,
// such objects would sit among those threads' short-lived room, which the heaps could then give back to the
// system only in as many pieces. A slot given back is used again; the blocks go back when the last slot
// does. Safe to use from several threads.
class TSlotPool {
public:
    // Slots are slotBytes rounded up to a multiple of slotAlign (and of a pointer, which a free slot holds).
    TSlotPool(std::size_t slotBytes, std::size_t blockBytes,
              std::size_t slotAlign = alignof(std::max_align_t));
    TSlotPool(const TSlotPool&) = delete;
    TSlotPool& operator=(const TSlotPool&) = delete;
    ~TSlotPool();

    // Raises std::bad_alloc when there is no room.
    void* Take();
    void GiveBack(void* slot) noexcept;

    // Gives back the pages of every pool's last block that no slot has used yet: a block takes its whole huge
    // page at its first touch, so a partly used one would hold up to 2 MiB at a load's peak for nothing.
    // Slots taken there later read as zeros first, as new room does.
    static void ReturnUnusedRoomOfAll();

private:
    void FreeBlocks() noexcept;
    void ReturnUnusedRoom();

    const std::size_t slotBytes_;
    const std::size_t blockBytes_;
    std::mutex lock_;
    std::vector<void*> blocks_;
    char* next_ = nullptr; // the unused rest of the last block
    char* end_ = nullptr;
    void* given_ = nullptr; // slots given back, each holding the next one's address
    std::size_t taken_ = 0;
};

// A base that gives a final class operator new and delete from a slot pool of its own, in blocks of
// BlockBytes. The pool is never destroyed: objects of static lists may go after the end of main.
template <class T, std::size_t BlockBytes>
class TPooledRoom {
public:
    static void* operator new(std::size_t) {
        static_assert(std::is_final_v<T>, "a subclass would need other slots");
        return Slots().Take();
    }
    static void operator delete(void* object) noexcept { Slots().GiveBack(object); }

private:
    static TSlotPool& Slots() {
        static auto* const pool = new TSlotPool(sizeof(T), BlockBytes, alignof(T));
        return *pool;
    }
};

} // namespace qfo
