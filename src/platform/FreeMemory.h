#pragma once

namespace qfo {

// Hands the heap's free pages back to the system, so that a big temporary freed before the next big step
// does not stay in the process's resident size.
void ReturnFreeMemory();

} // namespace qfo
