#include "reports/TimeKeys.h"

#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace qfo {
namespace {

// A bucket holding more keys than this sorts slower on its own than all the keys in parallel parts do.
constexpr std::size_t LargestBucket = 65536;

// The keys' buckets, as many as keys, by time: a later bucket never holds an earlier time.
class TTimeBuckets {
public:
    explicit TTimeBuckets(const TSortVector<TTimeKey>& keys) {
        // The earliest and latest times of each part, found side by side.
        constexpr std::size_t PartSize = 65536;
        std::vector<std::pair<TDateTime, TDateTime>> spans((keys.size() + PartSize - 1) / PartSize);
        ParallelFor(
            spans.size(),
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t part = begin; part < end; ++part) {
                    const auto from = keys.begin() + static_cast<std::ptrdiff_t>(part * PartSize);
                    const auto [first, last] = std::minmax_element(
                        from,
                        from + static_cast<std::ptrdiff_t>(std::min(PartSize, keys.size() - part * PartSize)),
                        [](const TTimeKey& a, const TTimeKey& b) { return a.Time < b.Time; });
                    spans[part] = {first->Time, last->Time};
                }
            },
            1);
        start_ = spans.front().first;
        TDateTime latest = spans.front().second;
        for (const auto& [first, last] : spans) {
            start_ = std::min(start_, first);
            latest = std::max(latest, last);
        }
        last_ = static_cast<double>(keys.size() - 1);
        scale_ = latest > start_ ? static_cast<double>(keys.size()) / (latest - start_) : 0;
    }
    std::uint32_t operator()(TDateTime time) const {
        return static_cast<std::uint32_t>(std::min(last_, (time - start_) * scale_));
    }

private:
    TDateTime start_ = 0;
    double last_ = 0;
    double scale_ = 0;
};

// Takes the next of a count shared between threads.
std::uint32_t TakeNext(std::uint32_t& count) {
    return std::atomic_ref<std::uint32_t>(count).fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// A comparison sort of all the keys takes a step for each halving of millions of keys. The positions go
// instead into as many buckets as keys by time, in two passes side by side; the buckets hold tens of keys at
// most in a log of millions of lines, and sorting each bucket sorts them all.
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
    // Each bucket's end, once its positions are placed; a bucket's positions come in any order, as the
    // bucket's sort puts them in theirs.
    TSortVector<std::uint32_t> ends(count, 0);
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t position = begin; position < end; ++position)
            TakeNext(ends[bucketOf(keys[position].Time)]);
    });
    if (*std::max_element(ends.begin(), ends.end()) > LargestBucket) {
        std::iota(order.begin(), order.end(), 0u);
        SortDistinctInParallel(order, inOrder);
        return order;
    }
    std::uint32_t placed = 0;
    for (std::uint32_t& end : ends)
        placed = std::exchange(end, placed) + placed;
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t position = begin; position < end; ++position)
            order[TakeNext(ends[bucketOf(keys[position].Time)])] = static_cast<std::uint32_t>(position);
    });
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t bucket = begin; bucket < end; ++bucket)
            std::sort(order.begin() + (bucket == 0 ? 0 : ends[bucket - 1]), order.begin() + ends[bucket],
                      inOrder);
    });
    return order;
}

} // namespace qfo
