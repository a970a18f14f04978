/*
 * Checks that TimeOrder gives the index order of a stable sort of time keys by time, then rank,
 * over cases that stress a bucketed sort: ties, descending runs, times before zero, signed zeros,
 * a far outlier and long runs of equal times. Each case runs with no workers and with three, set
 * by a TWorkers for the loop's scope. StableOrder computes the expected order with
 * std::stable_sort.
 */
#include "reports/TimeKeys.h"

#include "support/TaskWorkers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace qfo::test {
namespace {

// The order one stable sort by time and rank gives.
std::vector<std::uint32_t> StableOrder(const TSortVector<TTimeKey>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    // Keys equal in time and rank keep their index order, which is what TimeOrder must match.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TTimeKey& x = keys[a];
        const TTimeKey& y = keys[b];
        return x.Time != y.Time ? x.Time < y.Time : x.Rank < y.Rank;
    });
    return order;
}

TEST(TimeKeys, OrderIsTheStableOrderByTimeAndRank) {
    // Times count in days, so one second is 1/86400 of a unit.
    const double second = 1.0 / 86400;
    // Times count down, repeat and jump; ranks count down so that equal times must reorder them.
    const struct {
        std::string name;
        std::size_t count;
        std::function<TTimeKey(std::size_t)> key;
    } cases[] = {
        {"none", 0, [](std::size_t) { return TTimeKey{}; }},
        {"one", 1,
         [](std::size_t) {
             return TTimeKey{42000, 2};
         }},
        {"one time, ranks down", 50,
         [](std::size_t i) {
             // Ranks run 2, 1, 0 and repeat, so equal times must reorder them.
             return TTimeKey{42000, static_cast<int>(2 - i % 3)};
         }},
        {"times down", 1000,
         [&](std::size_t i) {
             return TTimeKey{42000 - i * second, 0};
         }},
        {"a second's hits in shuffled copies", 30000,
         [&](std::size_t i) {
             return TTimeKey{42000 + ((i * 7919) % 600) * second + (i % 5) * 30, 0};
         }},
        {"times before the epoch, ranks down", 500,
         [&](std::size_t i) {
             return TTimeKey{-100 + ((i * 31) % 97) * second, static_cast<int>(2 - i % 3)};
         }},
        {"one far outlier, the rest in the first bucket", 2000,
         [&](std::size_t i) {
             // One key at 99999 lies far beyond the rest, which stay within 101 seconds of 42000.
             return TTimeKey{i == 1000 ? 99999.0 : 42000 + ((i * 13) % 101) * second, 0};
         }},
        {"times in order", 3000,
         [&](std::size_t i) {
             return TTimeKey{42000 + (i / 2) * second, 0};
         }},
        {"four copies of a log, ten minutes apart, interleaved line by line, ties across them", 200000,
         [&](std::size_t i) {
             const std::size_t line = i / 4;
             return TTimeKey{42000 + ((i % 4) * 600 + line / 3) * second, static_cast<int>(line % 3)};
         }},
        {"zero's two signs and times either side of it", 600,
         [&](std::size_t i) {
             // -0.0 and 0.0 compare equal, so the expected order keeps them in index order and
             // sorts them by rank alone.
             const double times[] = {-0.0, 0.0, -second, second, -0.0, 1e-300, -1e-300};
             return TTimeKey{times[i % 7], static_cast<int>(i % 2)};
         }},
        {"ranks either side of zero", 900,
         [&](std::size_t i) {
             return TTimeKey{42000 + (i % 4) * second, static_cast<int>(i % 5) - 2};
         }},
        {"more equal times than a bucket sorts on its own", 70000,
         [&](std::size_t i) {
             // One key in 70 is at 42001 and the rest at 42000, so ties are settled by rank and
             // then by index.
             return TTimeKey{i % 70 == 0 ? 42001.0 : 42000.0, static_cast<int>(2 - i % 3)};
         }},
    };
    // On one thread and side by side, where the buckets fill in any order.
    for (const unsigned workers : {0u, 3u}) {
        // With 0 the sort runs on one thread; with 3 the buckets can fill in any order.
        const TWorkers scope(workers);
        for (const auto& item : cases) {
            SCOPED_TRACE(item.name + ", workers " + std::to_string(workers));
            TSortVector<TTimeKey> keys(item.count);
            for (std::size_t i = 0; i < item.count; ++i)
                keys[i] = item.key(i);
            const TSortVector<std::uint32_t> order = TimeOrder(keys);
            EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.end()), StableOrder(keys));
        }
    }
}

} // namespace
} // namespace qfo::test
