#pragma once

#include <cstddef>
#include <functional>

namespace qfo {

// Runs part(begin, end) over [0, count) cut into contiguous parts, on the calling thread and the shared
// workers (platform/Tasks.h), each thread taking the next part as it comes free, and returns when every part
// is done, raising the first part's failure again (parts no thread has taken by then are left undone).
// For the finishing steps of a load while the main thread waits: parts must write disjoint data and must not
// intern (item references read their tables, never grow them). Parts hold at least minPart indexes, so small
// counts run on the calling thread alone; a minPart of 1 runs a few large tasks side by side.
void ParallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& part,
                 std::size_t minPart = 4096);

} // namespace qfo
