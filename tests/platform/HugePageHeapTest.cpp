#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(HugePageHeapTest, AddsTheSettingOnceAndKeepsTheUsersOwn) {
    struct TCase {
        std::string_view Tunables;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=1", std::nullopt},
        // The user turned huge pages off, or asked for reserved ones: that stays.
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
        // A longer name that begins alike is another setting.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TunablesWithHugePageHeap(c.Tunables), c.Expected) << c.Tunables;
}

} // namespace
} // namespace qfo
