#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(HugePageHeapTest, AddsEachSettingOnceAndKeepsTheUsersOwn) {
    struct TCase {
        std::string_view Tunables;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"", "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=327680"},
        {"glibc.malloc.arena_max=2",
         "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=327680"},
        {"glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=327680", std::nullopt},
        // The user turned huge pages off, asked for reserved ones or chose the size for mapping: that stays.
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0:glibc.malloc.mmap_threshold=327680"},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2:glibc.malloc.mmap_threshold=65536", std::nullopt},
        {"glibc.malloc.mmap_threshold=65536", "glibc.malloc.mmap_threshold=65536:glibc.malloc.hugetlb=1"},
        // A longer name that begins alike is another setting.
        {"glibc.malloc.hugetlbx=1",
         "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=327680"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TunablesWithLargeHeap(c.Tunables), c.Expected) << c.Tunables;
}

} // namespace
} // namespace qfo
