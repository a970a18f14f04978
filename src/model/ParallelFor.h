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

// Runs work(i) for each i in [0, count) side by side, each i a piece of its own while there are few: the
// threads take them in turn as they come free, so the largest pieces of work should go first.
template <class Work>
void ForEachTaskInParallel(std::size_t count, Work work) {
    ParallelFor(
        count,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                work(i);
        },
        1);
}

} // namespace qfo
