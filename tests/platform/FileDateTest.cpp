#include "platform/FileDate.h"

#include "support/TestFolders.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace qfo {
namespace {

TEST(FileDate, IsTheLocalLastWriteTimeCutToTheSecond) {
    test::TTempFolder folder;
    const std::string file = folder.Folder() + "log";
    test::WriteFile(file, "x");
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 15;
    local.tm_min = 9;
    local.tm_sec = 26;
    local.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&local), 900'000}, {std::mktime(&local), 900'000}};
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
    TDateTime date = 0;
    ASSERT_TRUE(TryGetFileDate(file, date));
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDateTime({2021, 3, 14}, {15, 9, 26, 0}, expected));
    EXPECT_EQ(date, expected);
    EXPECT_FALSE(TryGetFileDate(folder.Folder() + "missing", date));
}

TEST(FileDate, TruncationDropsMillisecondsOnBothSidesOfDayZero) {
    const struct {
        std::int64_t millis;
        std::int64_t truncated;
    } cases[] = {{86'400'999, 86'400'000},  {1'500, 1'000}, {999, 0}, {0, 0}, {-1, -1'000},
                 {-86'400'500, -86'401'000}};
    for (const auto& c : cases)
        EXPECT_EQ(ToMillis(TruncateToSecond(FromMillis(c.millis))), c.truncated) << c.millis;
}

} // namespace
} // namespace qfo
