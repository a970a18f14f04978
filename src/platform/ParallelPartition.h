#pragma once

#include "platform/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace qfo {

// Where the two scans of one PartitionValues stop while they have not crossed yet: each reads values that no
// swap has touched, so the left scan stops at the positions whose value compares at or above the pivot (and
// at high, its bound), the right scan at those whose value compares at or below it (and at low), and the k-th
// stop of the one swaps with the k-th stop of the other as long as it is not beyond it. The positions are
// classified in blocks side by side and counted per block, so that the stop of any rank is found quickly.
class TPartitionStops {
public:
    // The positions are classified a block at a time, side by side.
    static constexpr int Block = 4096;

    TPartitionStops(int low, int high);

    int Blocks() const { return static_cast<int>(leftCounts_.size()); }
    // Classifies the positions of a block by versusPivot(position), which compares the value there with the
    // pivot. Blocks may be classified side by side; Count follows when all of them are.
    template <class VersusPivot>
    void Classify(int block, VersusPivot versusPivot);
    void Count();

    // How many swaps the partition makes.
    int Swaps() const;
    // The position of the left scan's stop of a rank (0 for the first), and of the right scan's.
    int LeftStop(int rank) const;
    int RightStop(int rank) const;
    // The left scan's next stop after a stop, and the right scan's next one before it.
    int NextLeftStop(int position) const {
        while (!Is(++position, LeftStops)) {
        }
        return position;
    }
    int NextRightStop(int position) const {
        while (!Is(--position, RightStops)) {
        }
        return position;
    }
    // The {i, j} that the partition returns after that many swaps, where the scans cross: perhaps at swapped
    // positions, whose values stop either scan.
    std::pair<int, int> Ends(int swaps) const;

private:
    enum : std::uint8_t { LeftStops = 1, RightStops = 2 }; // RightStops is the higher bit

    int BlockBegin(int block) const { return low_ + block * Block; }
    int BlockEnd(int block) const;
    bool Is(int position, std::uint8_t stops) const { return flags_[position - low_] & stops; }

    int low_;
    int high_;
    // Of each position from low on; written first by the classifying threads, not zeroed ahead of them.
    std::unique_ptr<std::uint8_t[]> flags_;
    std::vector<int> leftCounts_; // left stops of each block
    std::vector<int> rightCounts_;
    std::vector<int> leftBefore_; // left stops of the blocks before each block, and in all of them
    std::vector<int> rightFrom_;  // right stops of each block and the blocks after it, and 0
};

template <class VersusPivot>
void TPartitionStops::Classify(int block, VersusPivot versusPivot) {
    const int begin = BlockBegin(block);
    const int end = BlockEnd(block);
    std::uint8_t* const flags = flags_.get();
    int left = 0;
    int right = 0;
    for (int position = begin; position < end; ++position) {
        const int versus = versusPivot(position);
        const int stops = (versus >= 0 ? LeftStops : 0) | (versus <= 0 ? RightStops : 0);
        flags[position - low_] = static_cast<std::uint8_t>(stops);
        left += stops & LeftStops;
        right += stops >> 1;
    }
    // The scans stop at the bounds of the range whatever the values there.
    if (end == high_ + 1 && !Is(high_, LeftStops)) {
        flags[high_ - low_] |= LeftStops;
        ++left;
    }
    if (begin == low_ && !Is(low_, RightStops)) {
        flags[0] |= RightStops;
        ++right;
    }
    leftCounts_[block] = left;
    rightCounts_[block] = right;
}

// PartitionValues of each of several disjoint ranges {low, high} of the values, all of them on the shared
// workers, each classified a block at a time and swapped a run of pairs at a time: the values end in the
// same places and the same {i, j} of each range is returned, also with a comparison that has a tolerance.
// The comparison must be safe to call from several threads.
template <class Value, class Compare>
std::vector<std::pair<int, int>>
PartitionValuesInParallel(Value* values, std::span<const std::pair<int, int>> ranges, Compare& compare) {
    constexpr int SwapsPerTask = 16384;
    std::vector<Value> pivots;
    std::vector<TPartitionStops> stops;
    std::vector<std::pair<std::size_t, int>> blocks; // to classify: range and block
    for (const auto& [low, high] : ranges) {
        pivots.push_back(values[(low + high) / 2]);
        stops.emplace_back(low, high);
        for (int block = 0; block < stops.back().Blocks(); ++block)
            blocks.emplace_back(stops.size() - 1, block);
    }
    ForEachTaskInParallel(blocks.size(), [&](std::size_t task) {
        const auto [range, block] = blocks[task];
        const Value& pivot = pivots[range];
        stops[range].Classify(block, [&](int position) { return compare(values[position], pivot); });
    });
    std::vector<int> swaps;
    std::vector<std::pair<std::size_t, int>> runs; // of swaps: range and first rank
    for (std::size_t range = 0; range < ranges.size(); ++range) {
        stops[range].Count();
        swaps.push_back(stops[range].Swaps());
        for (int rank = 0; rank < swaps[range]; rank += SwapsPerTask)
            runs.emplace_back(range, rank);
    }
    // The pairs of stops are disjoint, so they swap in any order.
    ForEachTaskInParallel(runs.size(), [&](std::size_t task) {
        const auto [range, begin] = runs[task];
        const TPartitionStops& stop = stops[range];
        const int end = std::min(begin + SwapsPerTask, swaps[range]);
        int left = stop.LeftStop(begin);
        int right = stop.RightStop(begin);
        for (int rank = begin;;) {
            std::swap(values[left], values[right]);
            if (++rank == end)
                break;
            left = stop.NextLeftStop(left);
            right = stop.NextRightStop(right);
        }
    });
    std::vector<std::pair<int, int>> ends;
    for (std::size_t range = 0; range < ranges.size(); ++range)
        ends.push_back(stops[range].Ends(swaps[range]));
    return ends;
}

} // namespace qfo
