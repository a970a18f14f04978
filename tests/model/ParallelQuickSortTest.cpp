/*
 * Checks that QuickSortValuesInParallel leaves values in exactly the order that the
 * single-threaded QuickSortValues gives, down to where equal keys land. The inputs are empty, one
 * value, short, random, tie-heavy, all equal and reversed, each sorted with an exact comparison or
 * with one that counts close keys as equal.
 */
#include "model/ParallelQuickSort.h"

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
    // This comparison is not transitive (1 ties with 3 and 3 with 5, but 1 < 5), so the test asks
    // only that both sorts agree, not for a defined order.
    if (std::abs(a.Key - b.Key) <= 2)
        return 0;
    return a.Key < b.Key ? -1 : 1;
}

int CompareExactly(const TValue& a, const TValue& b) {
    // Gives -1, 0 or 1 from two comparisons.
    return (a.Key > b.Key) - (a.Key < b.Key);
}

TEST(ParallelQuickSort, EndsExactlyAsTheQuicksortOnOneThread) {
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
    // A fixed seed gives the same inputs on every run.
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
        // The comparison includes Arrival, so any difference in where equal keys end up fails the
        // case.
        EXPECT_TRUE(values == expected) << c.name;
    }
}

} // namespace
} // namespace qfo
