#include "model/ParallelSort.h"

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

TEST(ParallelSort, QuicksortEndsExactlyAsOnOneThread) {
    struct Case {
        const char* name;
        int count;
        int keyRange; // keys drawn from [0, keyRange); 0: keys are the arrival order, reversed
        bool tolerance;
    };
    const Case cases[] = {
        {"empty", 0, 10, false},
        {"one value", 1, 10, false},
        {"below the size that splits", 5000, 1000, true},
        {"distinct keys", 300000, 1 << 30, false},
        {"many equal keys", 300000, 50, false},
        {"keys close together, with a tolerance", 300000, 100000, true},
        {"all equal", 200000, 1, false},
        {"reversed", 200000, 0, false},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        std::vector<TValue> values(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            values[i] = {
                c.keyRange ? static_cast<int>(random() % static_cast<unsigned>(c.keyRange)) : c.count - i, i};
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
