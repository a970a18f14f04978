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

// Keys numbered for the lookup give the rows of the lookup by address, whatever the numbers: shared by
// several keys, beyond the room reserved, or far apart; counted in one pass or in parts added, plain parts
// or the numbered result's own, which bring their rows' numbers.
TEST(TableResultTest, NumberedKeysGiveTheRowsOfTheAddressLookup) {
    // A key's number is the value it holds, as a client holds its serial.
    const auto numberOf = [](const void* key) {
        return static_cast<std::uint32_t>(*static_cast<const int*>(key));
    };
    const struct {
        const char* name;
        std::vector<int> numbers; // one key per number, counted in this order, then again backwards
    } cases[] = {
        {"distinct, in counting order", {0, 1, 2, 3, 4}},
        {"all keys of one number", {0, 0, 0, 0}},
        {"shared and out of order", {3, 1, 3, 0, 1, 3}},
        {"beyond the reserved room", {2, 70000, 5, 1000, 70000}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<const void*> counted;
        for (const int& key : test.numbers)
            counted.push_back(&key);
        counted.insert(counted.end(), counted.rbegin(), counted.rend());
        TTableResult plain({"g"});
        TTableResult numbered({"g"});
        numbered.NumberKeysBy(numberOf);
        std::vector<TTableResult> parts(3, TTableResult({"g"}));
        TTableResult addedOwn({"g"});
        addedOwn.NumberKeysBy(numberOf);
        std::vector<TTableResult> ownParts;
        for (std::size_t part = 0; part < parts.size(); ++part)
            ownParts.push_back(addedOwn.EmptyPart());
        for (std::size_t i = 0; i < counted.size(); ++i) {
            const double megabytes = 0.5 + static_cast<double>(i);
            const TArrayOfBoolean goals = Flags({i % 2 == 0});
            plain.Count(counted[i], megabytes, i % 3 == 0, goals);
            numbered.Count(counted[i], megabytes, i % 3 == 0, goals);
            parts[i * parts.size() / counted.size()].Count(counted[i], megabytes, i % 3 == 0, goals);
            ownParts[i * parts.size() / counted.size()].Count(counted[i], megabytes, i % 3 == 0, goals);
        }
        TTableResult added({"g"});
        added.NumberKeysBy(numberOf);
        added.Reserve(2);
        for (const TTableResult& part : parts)
            added.Add(part);
        addedOwn.Reserve(2);
        for (const TTableResult& part : ownParts)
            addedOwn.Add(part);
        for (const TTableResult* result : {&numbered, &added, &addedOwn}) {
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
