#pragma once

#include "model/ListAlgorithms.h"
#include "model/ParallelFor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qfo {

// QuickSortValues on a few threads: the ranges are partitioned level by level, those of a level side by side,
// until there are enough of them, and are then sorted side by side. The parts of a partition are independent,
// so the result is exactly the one QuickSortValues gives, also with a comparison that has a tolerance. The
// comparison must be safe to call from several threads.
template <class Value, class Compare>
void QuickSortValuesInParallel(Value* values, int low, int high, Compare compare) {
    using TRange = std::pair<int, int>;
    constexpr std::size_t Threads = 4;
    constexpr std::size_t Ranges = 4 * Threads;
    constexpr int SmallRange = 8192;
    const auto size = [](const TRange& range) { return range.second - range.first; };
    const auto inParallel = [](std::size_t count, auto work) {
        ParallelFor(
            count,
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    work(i);
            },
            1);
    };
    std::vector<TRange> ranges{{low, high}};
    for (bool split = true; split && ranges.size() < Ranges;) {
        std::vector<std::vector<TRange>> parts(ranges.size());
        inParallel(ranges.size(), [&](std::size_t r) {
            const auto [first, last] = ranges[r];
            if (last - first < SmallRange) {
                parts[r] = {ranges[r]};
                return;
            }
            const auto [i, j] = PartitionValues(values, first, last, compare);
            parts[r] = {{first, j}, {i, last}};
        });
        split = false;
        ranges.clear();
        for (const auto& part : parts) {
            split = split || part.size() > 1;
            ranges.insert(ranges.end(), part.begin(), part.end());
        }
    }
    // Largest first, dealt out in turn, so that each thread gets a similar share.
    std::sort(ranges.begin(), ranges.end(),
              [&](const TRange& a, const TRange& b) { return size(a) > size(b); });
    inParallel(Threads, [&](std::size_t thread) {
        for (std::size_t r = thread; r < ranges.size(); r += Threads)
            QuickSortValues(values, ranges[r].first, ranges[r].second, compare);
    });
}

} // namespace qfo
