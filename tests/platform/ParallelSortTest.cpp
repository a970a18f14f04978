#include "platform/ParallelSort.h"

#include "platform/ParallelPartition.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

namespace qfo {
namespace {

struct TValue {
    int Key;
    int Arrival; // tells equal keys apart in the result
    friend bool operator==(const TValue&, const TValue&) = default;
};

// Keys within two of each other compare equal, as times within one second do.
int CompareWithTolerance(const TValue& a, const TValue& b) {
    if (std::abs(a.Key - b.Key) <= 2)
        return 0;
    return a.Key < b.Key ? -1 : 1;
}

int CompareExactly(const TValue& a, const TValue& b) {
    return (a.Key > b.Key) - (a.Key < b.Key);
}

// A comparison that never finds two values equal, not even a value and itself, so that the scans of a
// partition may pass the pivot and run to the bounds of the range.
int CompareNeverEqual(const TValue& a, const TValue& b) {
    return a.Key < b.Key ? -1 : 1;
}

enum class TOrder { Random, Ascending, Descending };

// Keys drawn from [0, keyRange), or the positions in ascending or descending order.
std::vector<TValue> MakeValues(int count, TOrder order, int keyRange, std::mt19937& random) {
    std::vector<TValue> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int key = order == TOrder::Ascending ? i
                        : order == TOrder::Descending
                            ? count - i
                            : static_cast<int>(random() % static_cast<unsigned>(keyRange));
        values[static_cast<std::size_t>(i)] = {key, i};
    }
    return values;
}

TEST(ParallelSort, PartitionEndsExactlyAsOnOneThread) {
    struct Shape {
        const char* name;
        TOrder order;
        int keyRange;
        int (*compare)(const TValue&, const TValue&);
    };
    const Shape shapes[] = {
        {"distinct keys", TOrder::Random, 1 << 30, CompareExactly},
        {"many equal keys", TOrder::Random, 7, CompareExactly},
        {"keys close together, with a tolerance", TOrder::Random, 3000, CompareWithTolerance},
        {"all equal", TOrder::Random, 1, CompareExactly},
        {"ascending", TOrder::Ascending, 0, CompareExactly},
        {"ascending, with a tolerance", TOrder::Ascending, 0, CompareWithTolerance},
        {"descending", TOrder::Descending, 0, CompareExactly},
        {"never equal", TOrder::Random, 5, CompareNeverEqual},
        {"never equal, ascending", TOrder::Ascending, 0, CompareNeverEqual},
        {"never equal, descending", TOrder::Descending, 0, CompareNeverEqual},
    };
    // Tiny ranges, ranges around the ends of the blocks that are classified side by side, and a large one,
    // with a few values between them, all partitioned at once.
    constexpr int Block = TPartitionStops::Block;
    const int counts[] = {2, 3, 4, 17, Block - 1, Block, Block + 1, 2 * Block, 3 * Block + 5, 100003};
    constexpr int Gap = 3;
    std::vector<std::pair<int, int>> ranges;
    for (int low = Gap; const int count : counts) {
        ranges.emplace_back(low, low + count - 1);
        low += count + Gap;
    }
    std::mt19937 random(23);
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 3; ++round) {
            std::vector<TValue> values =
                MakeValues(ranges.back().second + 1 + Gap, shape.order, shape.keyRange, random);
            std::vector<TValue> expected = values;
            std::vector<std::pair<int, int>> expectedEnds;
            for (const auto& [low, high] : ranges)
                expectedEnds.push_back(PartitionValues(expected.data(), low, high, shape.compare));
            const auto ends = PartitionValuesInParallel(values.data(), std::span(ranges), shape.compare);
            EXPECT_EQ(ends, expectedEnds) << shape.name;
            EXPECT_TRUE(values == expected) << shape.name;
        }
    }
}

TEST(ParallelSort, QuicksortEndsExactlyAsOnOneThread) {
    struct Case {
        const char* name;
        int count;
        TOrder order;
        int keyRange;
        bool tolerance;
    };
    const Case cases[] = {
        {"empty", 0, TOrder::Random, 10, false},
        {"one value", 1, TOrder::Random, 10, false},
        {"below the size that splits", 5000, TOrder::Random, 1000, true},
        {"distinct keys", 300000, TOrder::Random, 1 << 30, false},
        {"many equal keys", 300000, TOrder::Random, 50, false},
        {"keys close together, with a tolerance", 300000, TOrder::Random, 100000, true},
        {"many keys within the tolerance", 1000000, TOrder::Random, 600000, true},
        {"all equal", 200000, TOrder::Random, 1, false},
        {"ascending, with a tolerance", 300000, TOrder::Ascending, 0, true},
        {"reversed", 200000, TOrder::Descending, 0, false},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        std::vector<TValue> values = MakeValues(c.count, c.order, c.keyRange, random);
        std::vector<TValue> expected = values;
        const auto compare = c.tolerance ? CompareWithTolerance : CompareExactly;
        QuickSortValues(expected.data(), 0, c.count - 1, compare);
        QuickSortValuesInParallel(values.data(), 0, c.count - 1, compare);
        EXPECT_TRUE(values == expected) << c.name;
    }
}

TEST(ParallelSort, DistinctValuesEndInOrder) {
    // Counts around the length from which the parts are sorted side by side, one that the parts do not
    // divide evenly, and inputs already in order, reversed and shuffled.
    struct Case {
        const char* name;
        std::size_t count;
        int shape; // 0 shuffled, 1 in order, 2 reversed
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"short", 1000, 0},
        {"just below the split", 65535, 0},
        {"at the split", 65536, 0},
        {"uneven parts", 200003, 0},
        {"in order", 200003, 1},
        {"reversed", 200003, 2},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        std::vector<long> expected(c.count);
        std::iota(expected.begin(), expected.end(), -7L);
        std::vector<long> values = expected;
        if (c.shape == 0)
            std::shuffle(values.begin(), values.end(), random);
        if (c.shape == 2)
            std::reverse(values.begin(), values.end());
        SortDistinctInParallel(values, [](long a, long b) { return a < b; });
        EXPECT_EQ(values, expected) << c.name;
    }
}

} // namespace
} // namespace qfo
