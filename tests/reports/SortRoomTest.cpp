/*
 * Checks that sort room handed back with GiveBackSortRoom is kept for the next TakeSortRoom of the
 * same size, and that FreeKeptSortRoom gives its resident pages back to the system.
 */
#include "reports/SortRoom.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qfo::test {
namespace {

// Reads the second field of /proc/self/statm, the count of resident pages, and multiplies it by
// the page size to get bytes.
std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(SortRoom, RoomKeptForTheNextSortLeavesMemoryWhenFreed) {
    constexpr std::size_t Bytes = std::size_t{64} << 20;
    void* room = TakeSortRoom(Bytes);
    // Writing every byte makes all 64 MiB resident, so that freeing the kept room shows in the
    // resident count.
    std::memset(room, 1, Bytes);
    GiveBackSortRoom(room, Bytes);
    // The next sort of the size takes the same room, its pages already there.
    void* again = TakeSortRoom(Bytes);
    EXPECT_EQ(again, room);
    GiveBackSortRoom(again, Bytes);
    const std::int64_t kept = ResidentBytes();
    FreeKeptSortRoom();
    // Half the room, 32 MiB, is the drop required, which leaves a margin for other changes in
    // resident memory between the two reads.
    EXPECT_GE(kept - ResidentBytes(), std::int64_t{Bytes / 2});
}

} // namespace
} // namespace qfo::test
