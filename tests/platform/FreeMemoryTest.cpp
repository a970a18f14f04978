#include "platform/FreeMemory.h"

#include "platform/LargeAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace qfo {
namespace {

TEST(FreeMemoryTest, ReturningPagesKeepsThePartialPagesAtBothEndsAndTheBufferUsable) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> buffer(16 * page, 0xAB);
    // From a little past the start of a page to a little before the end of another.
    const std::size_t firstPage = (reinterpret_cast<std::uintptr_t>(buffer.data()) / page + 2) * page -
                                  reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::size_t begin = firstPage - 100;
    const std::size_t end = firstPage + 5 * page + 100;
    ReturnPages(buffer.data() + begin, buffer.data() + end);

    for (std::size_t i = 0; i < firstPage; ++i)
        ASSERT_EQ(buffer[i], 0xAB) << i;
    for (std::size_t i = firstPage; i < firstPage + 5 * page; ++i)
        ASSERT_EQ(buffer[i], 0) << i;
    for (std::size_t i = firstPage + 5 * page; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xAB) << i;

    std::fill(buffer.begin(), buffer.end(), 0x11);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char c) { return c == 0x11; }));
    ReturnPages(buffer.data() + 10, buffer.data() + 20); // no whole page: nothing happens
    EXPECT_EQ(buffer[15], 0x11);
}

// Small and large room alike, from either allocation (large room is mapped apart, in huge pages on a border
// of them or in small pages), holds every byte asked for, and goes back whole.
TEST(FreeMemoryTest, LargeRoomHoldsEveryByteAskedFor) {
    constexpr std::size_t Stretch = std::size_t{2} << 20;
    for (void* (*const allocate)(std::size_t) : {&AllocateLarge, &AllocateSparse}) {
        for (const std::size_t bytes :
             {std::size_t{1}, std::size_t{4096}, Stretch - 1, Stretch, 3 * Stretch + 123}) {
            SCOPED_TRACE(testing::Message() << bytes << (allocate == &AllocateSparse ? " sparse" : " large"));
            auto* const room = static_cast<unsigned char*>(allocate(bytes));
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignof(std::max_align_t), 0u);
            for (std::size_t i = 0; i < bytes; ++i)
                room[i] = static_cast<unsigned char>(i);
            for (std::size_t i = 0; i < bytes; ++i)
                ASSERT_EQ(room[i], static_cast<unsigned char>(i)) << i;
            FreeLarge(room, bytes);
        }
    }
    FreeLarge(nullptr, 3 * Stretch);
}

// Sparse room takes memory for the pages written only, even where the system would give huge pages unasked.
TEST(FreeMemoryTest, SparseRoomTakesOnlyThePagesWritten) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t Bytes = std::size_t{8} << 20;
    auto* const room = static_cast<unsigned char*>(AllocateSparse(Bytes));
    room[0] = 1;
    room[Bytes / 2 + 5] = 2;
    std::vector<unsigned char> resident(Bytes / page);
    ASSERT_EQ(mincore(room, Bytes, resident.data()), 0);
    const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char c) { return c & 1; });
    FreeLarge(room, Bytes);
    EXPECT_EQ(pages, 2);
}

// A vector on large room keeps its elements while it grows from the heap into mapped room and back, and two
// of them trade their room.
TEST(FreeMemoryTest, LargeVectorKeepsItsElementsAcrossEveryKindOfRoom) {
    constexpr std::size_t Stretch = std::size_t{2} << 20;
    for (const std::size_t count : {std::size_t{1}, Stretch / 8 - 1, 3 * Stretch / 8 + 5}) {
        SCOPED_TRACE(count);
        TLargeVector<std::uint64_t> values;
        for (std::uint64_t i = 0; i < count; ++i)
            values.push_back(i * 7);
        TLargeVector<std::uint64_t> other(values.begin(),
                                          values.begin() + static_cast<std::ptrdiff_t>(count / 2));
        values.swap(other);
        ASSERT_EQ(values.size(), count / 2);
        ASSERT_EQ(other.size(), count);
        other.resize(count / 3 + 1);
        other.shrink_to_fit();
        for (std::uint64_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(values[i], i * 7) << i;
        for (std::uint64_t i = 0; i < other.size(); ++i)
            ASSERT_EQ(other[i], i * 7) << i;
    }
}

} // namespace
} // namespace qfo
