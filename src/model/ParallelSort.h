#pragma once

#include "model/ListAlgorithms.h"
#include "model/ParallelFor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qfo {

// Sorts by a strict total order under which no two values are equivalent, so that every correct sort gives
// the same result; long vectors are sorted in four parts side by side, which are then merged.
template <class Value, class Less>
void SortDistinctInParallel(std::vector<Value>& values, Less less) {
    constexpr std::size_t Parts = 4;
    constexpr std::size_t SmallCount = 65536;
    if (values.size() < SmallCount) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    const auto bound = [&](std::vector<Value>& of, std::size_t part) {
        return of.begin() + static_cast<std::ptrdiff_t>(values.size() * part / Parts);
    };
    ForEachTaskInParallel(
        Parts, [&](std::size_t part) { std::sort(bound(values, part), bound(values, part + 1), less); });
    std::vector<Value> pairs(values.size());
    ForEachTaskInParallel(Parts / 2, [&](std::size_t pair) {
        std::merge(bound(values, 2 * pair), bound(values, 2 * pair + 1), bound(values, 2 * pair + 1),
                   bound(values, 2 * pair + 2), bound(pairs, 2 * pair), less);
    });
    std::merge(pairs.begin(), bound(pairs, 2), bound(pairs, 2), pairs.end(), values.begin(), less);
}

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
    std::vector<TRange> ranges{{low, high}};
    for (bool split = true; split && ranges.size() < Ranges;) {
        std::vector<std::vector<TRange>> parts(ranges.size());
        ForEachTaskInParallel(ranges.size(), [&](std::size_t r) {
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
              [](const TRange& a, const TRange& b) { return a.second - a.first > b.second - b.first; });
    ForEachTaskInParallel(Threads, [&](std::size_t thread) {
        for (std::size_t r = thread; r < ranges.size(); r += Threads)
            QuickSortValues(values, ranges[r].first, ranges[r].second, compare);
    });
}

} // namespace qfo
