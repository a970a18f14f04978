#include "platform/ParallelPartition.h"

#include <algorithm>

namespace qfo {

TPartitionStops::TPartitionStops(int low, int high)
    : low_(low)
    , high_(high)
    , flags_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(high - low + 1)))
    , leftCounts_((static_cast<std::size_t>(high - low) + Block) / Block)
    , rightCounts_(leftCounts_.size()) {}

int TPartitionStops::BlockEnd(int block) const {
    return block + 1 < Blocks() ? BlockBegin(block + 1) : high_ + 1;
}

void TPartitionStops::Count() {
    leftBefore_.assign(leftCounts_.size() + 1, 0);
    rightFrom_.assign(rightCounts_.size() + 1, 0);
    for (int block = 0; block < Blocks(); ++block)
        leftBefore_[block + 1] = leftBefore_[block] + leftCounts_[block];
    for (int block = Blocks(); block-- > 0;)
        rightFrom_[block] = rightFrom_[block + 1] + rightCounts_[block];
}

int TPartitionStops::Swaps() const {
    // The k-th left stop swaps when at least k right stops lie at or after it, and once one does not, no
    // later one does. A block whose left stops are no more than the right stops after it, counting all
    // before, swaps all of them; the first block that may not is walked.
    int swaps = 0;
    for (int block = 0; block < Blocks(); ++block) {
        if (leftBefore_[block + 1] <= rightFrom_[block + 1] || leftCounts_[block] == 0) {
            swaps = leftBefore_[block + 1];
            continue;
        }
        int left = leftBefore_[block];
        int right = rightFrom_[block]; // right stops at or after the position
        for (int position = BlockBegin(block); position < BlockEnd(block); ++position) {
            if (Is(position, LeftStops)) {
                if (right <= left)
                    return swaps;
                swaps = ++left;
            }
            if (Is(position, RightStops))
                --right;
        }
    }
    return swaps;
}

int TPartitionStops::LeftStop(int rank) const {
    const int block = static_cast<int>(std::upper_bound(leftBefore_.begin(), leftBefore_.end(), rank) -
                                       leftBefore_.begin()) -
                      1;
    int position = BlockBegin(block);
    for (int skip = rank - leftBefore_[block];; ++position)
        if (Is(position, LeftStops) && skip-- == 0)
            return position;
}

int TPartitionStops::RightStop(int rank) const {
    // The right scan counts from the last block; its stop of the rank lies in the last block from which more
    // stops remain.
    const auto from = std::partition_point(rightFrom_.begin(), rightFrom_.end(),
                                           [rank](int remaining) { return remaining > rank; });
    const int block = static_cast<int>(from - rightFrom_.begin()) - 1;
    int position = BlockEnd(block) - 1;
    for (int skip = rank - rightFrom_[block + 1];; --position)
        if (Is(position, RightStops) && skip-- == 0)
            return position;
}

std::pair<int, int> TPartitionStops::Ends(int swaps) const {
    if (swaps == 0)
        return {LeftStop(0), RightStop(0)};
    const int left = LeftStop(swaps - 1);
    const int right = RightStop(swaps - 1);
    if (right - left <= 1)
        return {left + 1, right - 1};
    // The last scans start between the last pair and read untouched values up to it; there the swapped values
    // stop them. Neither reaches its bound first: high and low lie beyond the last pair.
    return {std::min(LeftStop(swaps), right), std::max(RightStop(swaps), left)};
}

} // namespace qfo
