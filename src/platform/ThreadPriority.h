#pragma once

namespace qfo {

// Lowers the calling thread's scheduling priority one step below where it is.
void LowerCurrentThreadPriority();

} // namespace qfo
