#include "reports/TimeKeys.h"

#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace qfo {
namespace {

// A key as two integers compared in turn, so that a bucket sorts without reaching back into the keys and no
// two entries are equal: the time's bits in the time's order, then the rank and the position.
struct TOrderEntry {
    std::uint64_t Time;
    std::uint64_t RankAndPosition;

    bool operator<(const TOrderEntry& other) const {
        return Time != other.Time ? Time < other.Time : RankAndPosition < other.RankAndPosition;
    }
};

// A time's bits as an integer that orders as the time does; -0 and +0 compare equal, so give equal bits.
std::uint64_t OrderedBits(TDateTime time) {
    const auto bits = std::bit_cast<std::uint64_t>(time + 0.0);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

TOrderEntry EntryOf(const TTimeKey& key, std::size_t position) {
    const auto rank = static_cast<std::uint32_t>(key.Rank) ^ (std::uint32_t{1} << 31);
    return {OrderedBits(key.Time), std::uint64_t{rank} << 32 | position};
}

// Keys read and placed by one task at a time, at least; a log of tens of millions of lines takes larger
// parts, so that the parts' counts of every bucket stay a few bytes a key.
constexpr std::size_t PartSize = 65536;
constexpr std::size_t MostParts = 256;
// Entries a bucket holds on average: their sort stays within a core's own cache.
constexpr std::size_t BucketSize = 1024;
// Entries that a comparison sort sorts faster than placing them by their bits.
constexpr std::size_t SmallSort = 32;
// Buckets sorted by one task, taken by the next free thread.
constexpr std::size_t BucketsATask = 32;
// A bucket holding more entries than this (a log of few distinct times) is sorted in parts side by side.
constexpr std::size_t LargestBucket = 65536;

std::uint32_t PositionOf(const TOrderEntry& entry) {
    return static_cast<std::uint32_t>(entry.RankAndPosition);
}

// Sorts entries whose times' bits above the shift, counted from the earliest, are the same: they are placed
// by the next bits into as many smaller buckets as entries, and each of these is sorted the same way, down to
// a few entries or a single time. Each step stays within the core's cache.
void SortByLowerBits(std::span<TOrderEntry> entries, std::uint64_t earliest, int shift,
                     std::vector<TOrderEntry>& placed) {
    if (entries.size() <= SmallSort || shift == 0) {
        std::sort(entries.begin(), entries.end());
        return;
    }
    const int bits = std::min(shift, static_cast<int>(std::bit_width(entries.size())));
    shift -= bits;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    const auto smallBucketOf = [&](const TOrderEntry& entry) {
        return static_cast<std::size_t>(((entry.Time - earliest) >> shift) & mask);
    };
    std::vector<std::uint32_t> ends(mask + 2, 0);
    for (const TOrderEntry& entry : entries)
        ++ends[smallBucketOf(entry) + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    placed.resize(entries.size());
    for (const TOrderEntry& entry : entries)
        placed[ends[smallBucketOf(entry)]++] = entry;
    std::copy(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(entries.size()), entries.begin());
    std::uint32_t from = 0;
    for (std::size_t small = 0; small <= mask; from = ends[small++])
        if (ends[small] - from > 1)
            SortByLowerBits(entries.subspan(from, ends[small] - from), earliest, shift, placed);
}

} // namespace

// A comparison sort of all the keys takes a step for each halving of millions of keys, and a sort of their
// positions reaches the keys at random at every step. The positions go instead into buckets by the high bits
// of their times: one pass counts each part's buckets and one places its positions, both reading the keys in
// order; each bucket then reads its keys once, into entries that it sorts within a core's cache.
TSortVector<std::uint32_t> TimeOrder(const TSortVector<TTimeKey>& keys) {
    const std::size_t count = keys.size();
    TSortVector<std::uint32_t> order(count);
    if (count < 2) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    const std::size_t partSize = std::max(PartSize, (count + MostParts - 1) / MostParts);
    const std::size_t parts = (count + partSize - 1) / partSize;
    const auto eachPart = [&](auto work) {
        ForEachTaskInParallel(parts, [&](std::size_t part) {
            const std::size_t begin = part * partSize;
            work(part, begin, std::min(count, begin + partSize));
        });
    };

    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans(parts);
    eachPart([&](std::size_t part, std::size_t begin, std::size_t end) {
        std::uint64_t first = OrderedBits(keys[begin].Time);
        std::uint64_t last = first;
        for (std::size_t position = begin + 1; position < end; ++position) {
            const std::uint64_t bits = OrderedBits(keys[position].Time);
            first = std::min(first, bits);
            last = std::max(last, bits);
        }
        spans[part] = {first, last};
    });
    std::uint64_t earliest = spans.front().first;
    std::uint64_t latest = spans.front().second;
    for (const auto& [first, last] : spans) {
        earliest = std::min(earliest, first);
        latest = std::max(latest, last);
    }
    // The bucket is the time's bits above the earliest's, without the low bits that would make more buckets
    // than the keys fill.
    const auto bucketBits = static_cast<int>(std::bit_width(count / BucketSize));
    const int shift = std::max(0, static_cast<int>(std::bit_width(latest - earliest)) - bucketBits);
    const std::size_t buckets = static_cast<std::size_t>((latest - earliest) >> shift) + 1;
    const auto bucketOf = [&](std::uint64_t bits) {
        return static_cast<std::size_t>((bits - earliest) >> shift);
    };

    // Each part's count in each bucket, then where the part's positions in the bucket go.
    std::vector<std::uint32_t> places(parts * buckets, 0);
    eachPart([&](std::size_t part, std::size_t begin, std::size_t end) {
        std::uint32_t* counts = places.data() + part * buckets;
        for (std::size_t position = begin; position < end; ++position)
            ++counts[bucketOf(OrderedBits(keys[position].Time))];
    });
    std::vector<std::uint32_t> bucketStarts(buckets + 1);
    std::uint32_t start = 0;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        bucketStarts[bucket] = start;
        for (std::size_t part = 0; part < parts; ++part)
            start += std::exchange(places[part * buckets + bucket], start);
    }
    bucketStarts[buckets] = start;
    // The positions go to their buckets in the order's own room.
    eachPart([&](std::size_t part, std::size_t begin, std::size_t end) {
        std::uint32_t* next = places.data() + part * buckets;
        for (std::size_t position = begin; position < end; ++position)
            order[next[bucketOf(OrderedBits(keys[position].Time))]++] = static_cast<std::uint32_t>(position);
    });
    const auto bucketPositions = [&](std::size_t bucket) {
        return std::span(order.data() + bucketStarts[bucket],
                         bucketStarts[bucket + 1] - bucketStarts[bucket]);
    };
    const auto sortBucket = [&](std::span<std::uint32_t> positions, auto& entries,
                                std::vector<TOrderEntry>& placed) {
        entries.resize(positions.size());
        std::transform(positions.begin(), positions.end(), entries.begin(),
                       [&](std::uint32_t position) { return EntryOf(keys[position], position); });
        if (positions.size() > LargestBucket)
            SortDistinctInParallel(entries, std::less<>());
        else
            SortByLowerBits(entries, earliest, shift, placed);
        std::transform(entries.begin(), entries.end(), positions.begin(), PositionOf);
    };
    ForEachTaskInParallel((buckets + BucketsATask - 1) / BucketsATask, [&](std::size_t task) {
        std::vector<TOrderEntry> entries;
        std::vector<TOrderEntry> placed;
        for (std::size_t bucket = task * BucketsATask; bucket < std::min(buckets, (task + 1) * BucketsATask);
             ++bucket)
            if (bucketPositions(bucket).size() <= LargestBucket)
                sortBucket(bucketPositions(bucket), entries, placed);
    });
    // A bucket of few distinct times, in parts side by side.
    for (std::size_t bucket = 0; bucket < buckets; ++bucket)
        if (bucketPositions(bucket).size() > LargestBucket) {
            TSortVector<TOrderEntry> entries;
            std::vector<TOrderEntry> placed;
            sortBucket(bucketPositions(bucket), entries, placed);
        }
    return order;
}

} // namespace qfo
