#pragma once

namespace qfo {

// Lowers the calling thread's scheduling priority one step below where it is.
void LowerCurrentThreadPriority();

enum class TThreadPriority { High, Normal, Low };
// Sets the calling thread's priority: one step above normal, normal, or idle. Raising needs a right the
// user may not have; the call then leaves the priority as it is.
void SetCurrentThreadPriority(TThreadPriority priority);

} // namespace qfo
