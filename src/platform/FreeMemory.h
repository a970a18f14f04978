#pragma once

namespace qfo {

// Hands the heap's free pages back to the system, so that a big temporary freed before the next big step
// does not stay in the process's resident size.
void ReturnFreeMemory();

// Hands back the whole pages inside [begin, end) of a buffer that stays allocated but whose contents there
// are no longer needed (the part of a big table already worked through). The buffer stays usable: those
// pages read as zeros when touched again.
void ReturnPages(const void* begin, const void* end);

} // namespace qfo
