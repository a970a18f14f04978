#include "reports/TableResult.h"

#include "model/ArrayOfBoolean.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TArrayOfBoolean Flags(std::initializer_list<bool> values) {
    TArrayOfBoolean flags;
    flags.resize(static_cast<std::uint32_t>(values.size()));
    std::uint32_t at = 0;
    for (const bool value : values)
        flags.Set(at++, value);
    return flags;
}

// Parts counted apart and added in their order give the rows, order and figures of one pass.
TEST(TableResultTest, PartsAddedInOrderEqualOnePass) {
    const int a = 0, b = 0, c = 0; // keys by identity
    const struct {
        const void* key;
        double megabytes;
        bool bounce;
        std::initializer_list<bool> goals;
    } counts[] = {
        {&b, 1.5, true, {true, false}}, {&a, 0.25, false, {false, false}},
        {&b, 2, false, {true, true}},   {&c, 4, true, {}},
        {&a, 1, true, {false, true}},
    };
    TTableResult whole({"g1", "g2"});
    TTableResult first({"g1", "g2"});
    TTableResult second({"g1", "g2"});
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        const auto& count = counts[i];
        whole.Count(count.key, count.megabytes, count.bounce, Flags(count.goals));
        (i < 2 ? first : second).Count(count.key, count.megabytes, count.bounce, Flags(count.goals));
    }
    TTableResult added({"g1", "g2"});
    added.Add(first);
    added.Add(second);
    ASSERT_EQ(added.Rows.size(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(added.Rows[row].Key, whole.Rows[row].Key);
        EXPECT_EQ(added.Rows[row].Count, whole.Rows[row].Count);
        EXPECT_EQ(added.Rows[row].Bounces, whole.Rows[row].Bounces);
        EXPECT_DOUBLE_EQ(added.Rows[row].Bandwidth, whole.Rows[row].Bandwidth);
    }
    EXPECT_EQ(added.GoalCounts, whole.GoalCounts);
    EXPECT_EQ(added.GoalCounts, (std::vector<std::int32_t>{2, 1, 0, 1, 0, 0}));
    EXPECT_EQ(added.Rows[0].Key, &b) << "rows keep the order of their first count";
    EXPECT_DOUBLE_EQ(added.TotalBandwidth, 8.75);
}

} // namespace
} // namespace qfo
