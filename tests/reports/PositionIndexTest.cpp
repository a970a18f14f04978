#include "reports/PositionIndex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace qfo {
namespace {

// Room reserved before, between or after the keys, smaller or larger than what is added, keeps every key at
// the position it was given.
TEST(PositionIndexTest, ReserveKeepsPositions) {
    const struct {
        std::size_t before; // keys added before the reserve
        std::size_t reserved;
        std::size_t after; // keys added after it
    } cases[] = {
        {0, 0, 10},      {0, 1000, 1000}, {0, 1000, 3000}, {40, 10, 40},
        {40, 5000, 100}, {700, 701, 0},   {33, 33, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + reserve " << c.reserved << " + " << c.after);
        std::vector<std::uint64_t> objects(c.before + c.after + 1);
        TIdentityIndex index;
        std::uint32_t next = 0;
        const auto addUpTo = [&](std::size_t end) {
            for (; next < end; ++next)
                EXPECT_EQ(index.FindOrAdd(&objects[next], next), next);
        };
        addUpTo(c.before);
        index.Reserve(c.reserved);
        addUpTo(c.before + c.after);
        EXPECT_EQ(index.Size(), c.before + c.after);
        for (std::uint32_t i = 0; i < next; ++i) {
            EXPECT_EQ(index.Find(&objects[i]), i);
            EXPECT_EQ(index.FindOrAdd(&objects[i], next), i) << "a known key keeps its position";
        }
        EXPECT_EQ(index.Find(&objects.back()), TIdentityIndex::None);
    }
}

// Numbers as keys, 0 among them (the value an empty slot holds), through several growths of the table.
TEST(PositionIndexTest, NumberKeysKeepPositions) {
    TNumberIndex index;
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < 5000; ++i)
        numbers.push_back(i * 7919 % 100'003);
    for (std::uint32_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(index.FindOrAdd(numbers[i], i), i);
    EXPECT_EQ(index.Size(), numbers.size());
    for (std::uint32_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(index.Find(numbers[i]), i);
    EXPECT_EQ(index.Find(1), TNumberIndex::None);
}

} // namespace
} // namespace qfo
