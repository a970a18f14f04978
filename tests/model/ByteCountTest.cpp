#include "model/ByteCount.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace qfo {
namespace {

// A count reads back what was written, on either side of 32 bits and after changing sides; copies keep
// their own values.
TEST(ByteCount, KeepsEveryCountExactly) {
    const std::uint64_t values[] = {0, 1, 0xFFFF'FFFEull, 0xFFFF'FFFFull, 1ull << 32, 1ull << 40};
    for (const std::uint64_t first : values)
        for (const std::uint64_t second : values) {
            TByteCount count;
            EXPECT_EQ(static_cast<std::uint64_t>(count), 0u);
            count = first;
            EXPECT_EQ(static_cast<std::uint64_t>(count), first);
            TByteCount copy(count);
            count = second;
            EXPECT_EQ(static_cast<std::uint64_t>(count), second) << first << " then " << second;
            EXPECT_EQ(static_cast<std::uint64_t>(copy), first) << first << " then " << second;
            copy = count;
            EXPECT_EQ(static_cast<std::uint64_t>(copy), second);
        }
    EXPECT_EQ(sizeof(TByteCount), sizeof(std::uint32_t));
}

} // namespace
} // namespace qfo
