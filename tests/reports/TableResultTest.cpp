#include "reports/TableResult.h"

#include "model/ArrayOfBoolean.h"

#include <gtest/gtest.h>
#include <map>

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

// Keys named by numbers give the rows of the lookup by address, whatever the numbers: in counting order or
// not, far apart (beyond the span of a table by number) or below the first met; counted in one pass or in
// parts added, the keys taken when the counting ends.
TEST(TableResultTest, NamedKeysGiveTheRowsOfTheAddressLookup) {
    // The keys of the case, by the number that names each.
    static std::map<std::uint32_t, const void*> keys;
    const auto keyOf = [](std::uint32_t number) { return keys.at(number); };
    const struct {
        const char* name;
        std::vector<std::uint32_t> numbers; // one key per number, counted in this order, then again backwards
    } cases[] = {
        {"in counting order", {0, 1, 2, 3, 4}},
        {"out of order", {3, 1, 4, 0, 2}},
        {"beyond the reserved room", {2, 70000, 5, 1000, 140000}},
        {"far apart either way", {300000, 100, 4000000000u, 299999, 200000, 65535, 16777216, 365535}},
        {"below the first met", {5000, 4000, 3000, 70000, 2000, 1, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int> items(test.numbers.size());
        keys.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            keys[test.numbers[i]] = &items[i];
        std::vector<std::uint32_t> counted(test.numbers);
        counted.insert(counted.end(), test.numbers.rbegin(), test.numbers.rend());
        TTableResult plain({"g"});
        TTableResult named({"g"});
        named.NameKeysBy(keyOf);
        TTableResult added({"g"});
        added.NameKeysBy(keyOf);
        std::vector<TTableResult> parts;
        for (int part = 0; part < 3; ++part)
            parts.push_back(added.EmptyPart());
        for (std::size_t i = 0; i < counted.size(); ++i) {
            const double megabytes = 0.5 + static_cast<double>(i);
            const TArrayOfBoolean goals = Flags({i % 2 == 0});
            plain.Count(keys.at(counted[i]), megabytes, i % 3 == 0, goals);
            named.CountOf(counted[i], megabytes, i % 3 == 0, goals);
            parts[i * parts.size() / counted.size()].CountOf(counted[i], megabytes, i % 3 == 0, goals);
        }
        added.Reserve(2);
        for (const TTableResult& part : parts)
            added.Add(part);
        named.EndCounting();
        added.EndCounting();
        for (const TTableResult* result : {&named, &added}) {
            ASSERT_EQ(result->Rows.size(), test.numbers.size());
            for (std::size_t row = 0; row < plain.Rows.size(); ++row) {
                EXPECT_EQ(result->Rows[row].Key, plain.Rows[row].Key);
                EXPECT_EQ(result->Rows[row].Count, plain.Rows[row].Count);
                EXPECT_EQ(result->Rows[row].Bounces, plain.Rows[row].Bounces);
                EXPECT_DOUBLE_EQ(result->Rows[row].Bandwidth, plain.Rows[row].Bandwidth);
            }
            EXPECT_EQ(result->GoalCounts, plain.GoalCounts);
        }
    }
}

} // namespace
} // namespace qfo
