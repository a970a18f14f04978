/*
 * Tests that ParallelFor splits [0, count) into half-open parts covering each index exactly once,
 * including a count of 0, and that an exception thrown by a part comes out of the call.
 */
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace qfo {
namespace {

TEST(ParallelFor, EveryIndexOnceInContiguousParts) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{100'003}}) {
        std::vector<int> visits(count, 0);
        std::atomic<std::size_t> covered{0};
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            ASSERT_LE(begin, end);
            for (std::size_t i = begin; i < end; ++i)
                ++visits[i];
            covered += end - begin;
        });
        // The total length alone could hide an index visited twice and another missed; requiring
        // every count to be 1 rules that out.
        EXPECT_EQ(covered.load(), count);
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), static_cast<std::ptrdiff_t>(count)) << count;
    }
}

TEST(ParallelFor, APartsFailureReachesTheCaller) {
    std::atomic<int> parts{0};
    EXPECT_THROW(ParallelFor(100'000,
                             [&](std::size_t, std::size_t end) {
                                 ++parts;
                                 // Only the part that ends at the last index throws, and at least
                                 // one part must have run.
                                 if (end == 100'000)
                                     throw std::runtime_error("part failed");
                             }),
                 std::runtime_error);
    EXPECT_GE(parts.load(), 1);
}

} // namespace
} // namespace qfo
