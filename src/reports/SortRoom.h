#pragma once

#include "platform/LargeAllocator.h"

#include <cstddef>
#include <vector>

namespace qfo {

// Room for the reports' large arrays (the row sorts' keys, entries and merges: a hundred megabytes and more
// for the hits list; the lists' rows and the tables' lookups while they count), kept from one use for the
// next. Room taken fresh costs a cleared page at its first touch, and the pool's threads give their freed
// room straight back to the system, so every sort and every report shown paid that again. Small room comes
// from the heap. Safe to use from several threads.
void* TakeSortRoom(std::size_t bytes);
// Keeps room that TakeSortRoom gave for as many bytes for the next sorts, or gives it back.
void GiveBackSortRoom(void* room, std::size_t bytes) noexcept;
// Gives the room kept for the next sorts back to the system, for when the reports that sorted go (another
// project or none): it stays resident otherwise, some hundreds of megabytes after the largest lists.
void FreeKeptSortRoom() noexcept;

// Vectors in sort room.
template <class T>
using TSortVector = std::vector<T, TRoomAllocator<T, TakeSortRoom, GiveBackSortRoom>>;

} // namespace qfo
