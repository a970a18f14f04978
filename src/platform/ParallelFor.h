#pragma once

#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

namespace qfo {

// Runs part(begin, end) over [0, count) cut into contiguous parts, on the calling thread and the shared
// workers (platform/Tasks.h), and returns when every part is done, raising the first part's failure again.
// For the finishing steps of a load while the main thread waits: parts must write disjoint data and must not
// intern (item references read their tables, never grow them). Parts hold at least minPart indexes, so small
// counts run on the calling thread alone; a minPart of 1 runs a few large tasks side by side.
void ParallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& part,
                 std::size_t minPart = 4096);

// Runs work(i) for each i in [0, count) on the calling thread and the shared workers side by side, each i
// taken in turn by the next of them that is free, so that a worker held up elsewhere holds up one piece of
// work at most; the largest pieces should go first.
template <class Work>
void ForEachTaskInParallel(std::size_t count, Work work) {
    std::atomic<std::size_t> next = 0;
    ParallelFor(
        std::min<std::size_t>(count, std::size_t{TaskWorkers()} + 1),
        [&](std::size_t, std::size_t) {
            for (std::size_t i; (i = next++) < count;)
                work(i);
        },
        1);
}

} // namespace qfo
