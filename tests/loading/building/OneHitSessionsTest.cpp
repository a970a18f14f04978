#include "loading/building/OneHitSession.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Lines stay where they were written, in order, across the blocks that hold them; Clear starts again.
TEST(OneHitSessions, LinesKeepTheirPlacesAcrossBlocks) {
    constexpr std::uint32_t Count = (std::uint32_t{1} << 19) + 5; // more than two blocks hold
    TOneHitSessions lines;
    EXPECT_TRUE(lines.Empty());
    std::vector<const TOneHitSession*> places;
    for (std::uint32_t i = 0; i < Count; ++i) {
        TOneHitSession& line = lines.Append();
        EXPECT_EQ(line.ClientSerial, 0u);
        line.ClientSerial = i;
        line.Tagged = static_cast<std::uint8_t>(i);
        places.push_back(&line);
    }
    ASSERT_EQ(lines.Size(), Count);
    for (std::uint32_t i = 0; i < Count; ++i) {
        ASSERT_EQ(&lines[i], places[i]) << i;
        ASSERT_EQ(lines[i].ClientSerial, i);
        ASSERT_EQ(lines[i].Tagged, static_cast<std::uint8_t>(i));
    }
    lines.Clear();
    EXPECT_TRUE(lines.Empty());
    EXPECT_EQ(lines.Append().ClientSerial, 0u);
    EXPECT_EQ(lines.Size(), 1u);
}

} // namespace
} // namespace qfo
