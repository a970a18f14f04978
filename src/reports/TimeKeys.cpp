#include "reports/TimeKeys.h"

#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace qfo {
namespace {

// A bucket holding more keys than this sorts slower on its own than all the keys in parallel parts do.
constexpr std::size_t LargestBucket = 65536;

// The keys' buckets, as many as keys, by time: a later bucket never holds an earlier time.
class TTimeBuckets {
public:
    explicit TTimeBuckets(const TSortVector<TTimeKey>& keys) {
        const auto [first, last] = std::minmax_element(
            keys.begin(), keys.end(), [](const TTimeKey& a, const TTimeKey& b) { return a.Time < b.Time; });
        start_ = first->Time;
        last_ = static_cast<double>(keys.size() - 1);
        scale_ = last->Time > start_ ? static_cast<double>(keys.size()) / (last->Time - start_) : 0;
    }
    std::uint32_t operator()(TDateTime time) const {
        return static_cast<std::uint32_t>(std::min(last_, (time - start_) * scale_));
    }

private:
    TDateTime start_ = 0;
    double last_ = 0;
    double scale_ = 0;
};

} // namespace

// A comparison sort of all the keys takes a step for each halving of millions of keys. The positions go
// instead into as many buckets as keys by time, each bucket's in their order, in two passes; the buckets hold
// tens of keys at most in a log of millions of lines, and sorting each bucket sorts them all.
TSortVector<std::uint32_t> TimeOrder(const TSortVector<TTimeKey>& keys) {
    const std::size_t count = keys.size();
    const auto inOrder = [&](std::uint32_t a, std::uint32_t b) {
        const TTimeKey& x = keys[a];
        const TTimeKey& y = keys[b];
        if (x.Time != y.Time)
            return x.Time < y.Time;
        if (x.Rank != y.Rank)
            return x.Rank < y.Rank;
        return a < b;
    };
    TSortVector<std::uint32_t> order(count);
    if (count < 2) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    const TTimeBuckets bucketOf(keys);
    // Each bucket's end, once its positions are placed.
    TSortVector<std::uint32_t> ends(count, 0);
    for (const TTimeKey& key : keys)
        ++ends[bucketOf(key.Time)];
    if (*std::max_element(ends.begin(), ends.end()) > LargestBucket) {
        std::iota(order.begin(), order.end(), 0u);
        SortDistinctInParallel(order, inOrder);
        return order;
    }
    std::uint32_t placed = 0;
    for (std::uint32_t& end : ends)
        placed = std::exchange(end, placed) + placed;
    for (std::uint32_t position = 0; position < count; ++position)
        order[ends[bucketOf(keys[position].Time)]++] = position;
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t bucket = begin; bucket < end; ++bucket)
            std::sort(order.begin() + (bucket == 0 ? 0 : ends[bucket - 1]), order.begin() + ends[bucket],
                      inOrder);
    });
    return order;
}

} // namespace qfo
