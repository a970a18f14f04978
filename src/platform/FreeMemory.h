#pragma once

#include <cstddef>

namespace qfo {

// Room for a large array that is written through once: every whole 2 MiB stretch of it is asked for in huge
// pages where the system offers them, so that its first touch faults once a stretch rather than once every
// 4 KiB. Smaller room comes from the heap. Raises std::bad_alloc when there is no room.
void* AllocateLarge(std::size_t bytes);
// Room for an array of which only a part may ever be written (room set aside for the most items there can
// be): asked for in small pages, so that only the pages written take memory where a huge page would take its
// whole 2 MiB once touched. Smaller room than a huge page comes from the heap. Raises std::bad_alloc when
// there is no room.
void* AllocateSparse(std::size_t bytes);
// Gives back room that AllocateLarge or AllocateSparse gave for as many bytes.
void FreeLarge(void* room, std::size_t bytes);

// Hands the heap's free pages back to the system, so that a big temporary freed before the next big step
// does not stay in the process's resident size.
void ReturnFreeMemory();

// Hands back the whole pages inside [begin, end) of a buffer that stays allocated but whose contents there
// are no longer needed (the part of a big table already worked through). The buffer stays usable: those
// pages read as zeros when touched again.
void ReturnPages(const void* begin, const void* end);

} // namespace qfo
