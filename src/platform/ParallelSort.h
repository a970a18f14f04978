#pragma once

#include "platform/ListAlgorithms.h"
#include "platform/ParallelFor.h"
#include "platform/ParallelPartition.h"
#include "platform/Tasks.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace qfo {

// Sorts by a strict total order under which no two values are equivalent, so that every correct sort gives
// the same result; long vectors are sorted in four parts side by side, which are then merged.
template <class Value, class Allocator, class Less>
void SortDistinctInParallel(std::vector<Value, Allocator>& values, Less less) {
    constexpr std::size_t Parts = 4;
    constexpr std::size_t SmallCount = 65536;
    if (values.size() < SmallCount) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    const auto bound = [&](std::vector<Value, Allocator>& of, std::size_t part) {
        return of.begin() + static_cast<std::ptrdiff_t>(values.size() * part / Parts);
    };
    ForEachTaskInParallel(
        Parts, [&](std::size_t part) { std::sort(bound(values, part), bound(values, part + 1), less); });
    std::vector<Value, Allocator> pairs(values.size(), values.get_allocator());
    ForEachTaskInParallel(Parts / 2, [&](std::size_t pair) {
        std::merge(bound(values, 2 * pair), bound(values, 2 * pair + 1), bound(values, 2 * pair + 1),
                   bound(values, 2 * pair + 2), bound(pairs, 2 * pair), less);
    });
    std::merge(pairs.begin(), bound(pairs, 2), bound(pairs, 2), pairs.end(), values.begin(), less);
}

// QuickSortValues on the shared workers: the ranges are partitioned level by level, the large ones of a level
// together on all the workers and the others side by side, until there are several for each thread; these
// are then sorted side by side, the largest first, each by the next free thread. The partitions give exactly
// what PartitionValues gives and the parts of a partition are independent, so the result is exactly the one
// QuickSortValues gives, also with a comparison that has a tolerance. The comparison must be safe to call
// from several threads.
template <class Value, class Compare>
void QuickSortValuesInParallel(Value* values, int low, int high, Compare compare) {
    using TRange = std::pair<int, int>;
    constexpr int SmallRange = 8192;
    constexpr int LargeRange = 1 << 17;
    const auto length = [](const TRange& range) { return range.second - range.first; };
    const auto largestFirst = [&](std::vector<TRange>& ranges) {
        std::sort(ranges.begin(), ranges.end(),
                  [&](const TRange& a, const TRange& b) { return length(a) > length(b); });
    };
    const std::size_t enough = 4 * (std::size_t{TaskWorkers()} + 1);
    std::vector<TRange> level;
    std::vector<TRange> unsplit;
    const auto add = [&](TRange range) { (length(range) < SmallRange ? unsplit : level).push_back(range); };
    add({low, high});
    while (!level.empty() && level.size() + unsplit.size() < enough) {
        largestFirst(level);
        std::vector<TRange> parts(2 * level.size());
        const auto split = [&](std::size_t r, std::pair<int, int> ends) {
            parts[2 * r] = {level[r].first, ends.second};
            parts[2 * r + 1] = {ends.first, level[r].second};
        };
        std::size_t large = 0;
        while (large < level.size() && length(level[large]) >= LargeRange)
            ++large;
        const auto ends = PartitionValuesInParallel(values, std::span(level).first(large), compare);
        for (std::size_t r = 0; r < large; ++r)
            split(r, ends[r]);
        ForEachTaskInParallel(level.size() - large, [&](std::size_t s) {
            const std::size_t r = large + s;
            split(r, PartitionValues(values, level[r].first, level[r].second, compare));
        });
        level.clear();
        for (const TRange& part : parts)
            add(part);
    }
    unsplit.insert(unsplit.end(), level.begin(), level.end());
    largestFirst(unsplit);
    ForEachTaskInParallel(unsplit.size(), [&](std::size_t r) {
        QuickSortValues(values, unsplit[r].first, unsplit[r].second, compare);
    });
}

} // namespace qfo
