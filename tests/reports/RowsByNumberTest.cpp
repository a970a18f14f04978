#include "reports/RowsByNumber.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace qfo {
namespace {

// Every number keeps what was written in its slot while the span widens around it, and a number refused once
// (it would have widened the span beyond its bound) is refused ever after: its key is then found elsewhere,
// and a slot taken later would give it a second row.
TEST(RowsByNumberTest, SlotsKeepTheirRowsAndRefusalsStay) {
    constexpr std::size_t MaxSpan = 3000;
    const struct {
        const char* name;
        std::vector<std::uint32_t> numbers; // met in this order
        std::set<std::uint32_t> refused;
    } cases[] = {
        {"rising", {10, 11, 500, 1500, 2999}, {}},
        {"falling to 0", {1500, 1000, 5, 0}, {}},
        {"beyond the bound above, then within", {100, 3100, 2000, 3099}, {3100}},
        {"beyond the bound below, then within", {5000, 1000, 3024, 7000}, {1000, 7000}},
        {"one past either end of the widest span", {4000, 6999, 4000, 7000, 3999}, {7000, 3999}},
        {"the highest numbers", {4294967295u, 4294966000u, 4294965319u, 4294965318u}, {4294965318u}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TRowsByNumber rows(MaxSpan);
        std::map<std::uint32_t, std::uint32_t> written;
        std::set<std::uint32_t> refused;
        for (const std::uint32_t number : test.numbers) {
            SCOPED_TRACE(number);
            std::uint32_t* slot = rows.SlotOf(number);
            EXPECT_EQ(slot == nullptr, test.refused.count(number) > 0);
            if (!slot)
                refused.insert(number);
            else if (*slot == TRowsByNumber::None)
                *slot = written[number] = static_cast<std::uint32_t>(written.size());
            for (const auto& [seen, row] : written) {
                ASSERT_NE(rows.SlotOf(seen), nullptr);
                EXPECT_EQ(*rows.SlotOf(seen), row);
            }
            for (const std::uint32_t number : refused)
                EXPECT_EQ(rows.SlotOf(number), nullptr);
        }
    }
}

// Reserve takes 0 to count - 1 at once, empty slots, and the span still widens beyond.
TEST(RowsByNumberTest, ReservedNumbersAndBeyond) {
    TRowsByNumber rows(2000000);
    rows.Reserve(100000);
    for (const std::uint32_t number : {0u, 99999u, 5u, 1000000u, 3u}) {
        std::uint32_t* slot = rows.SlotOf(number);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, TRowsByNumber::None);
        *slot = number / 2;
    }
    EXPECT_EQ(*rows.SlotOf(99999), 49999u);
    EXPECT_EQ(*rows.SlotOf(1000000), 500000u);
}

} // namespace
} // namespace qfo
