#include "platform/FtpListing.h"

#include "support/DayTime.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::At;

// 10 June 2024, noon.
const TDateTime kNow = At(2024, 6, 10, 12, 0);

struct LineCase {
    const char* line;
    const char* name;
    std::int64_t size;
    TFtpEntryKind kind;
    bool hasTime;
    TDateTime modified;
};

TEST(FtpListing, ReadsUnixAndDosLines) {
    const LineCase cases[] = {
        // Unix with a group column, time of day (this year), year form, a name with blanks.
        {"-rw-r--r--   1 owner    group        1234 Mar 05 12:00 ex240305.log", "ex240305.log", 1234,
         TFtpEntryKind::File, true, At(2024, 3, 5, 12, 0)},
        {"-rw-r--r-- 1 owner group 5000000000 Dec 31  2019 big log.txt", "big log.txt", 5000000000LL,
         TFtpEntryKind::File, true, At(2019, 12, 31)},
        // A time-of-day date later than tomorrow belongs to last year.
        {"-rw-r--r-- 1 o g 7 Dec 24 18:30 xmas.log", "xmas.log", 7, TFtpEntryKind::File, true,
         At(2023, 12, 24, 18, 30)},
        {"-rw-r--r-- 1 o g 7 Jun 11 09:00 tomorrow.log", "tomorrow.log", 7, TFtpEntryKind::File, true,
         At(2024, 6, 11, 9, 0)},
        // Without a group column.
        {"-rw-r--r--   1 owner  42 Jan  2  2024 nogroup.log", "nogroup.log", 42, TFtpEntryKind::File, true,
         At(2024, 1, 2)},
        {"drwxr-xr-x   2 owner    group        4096 Jun 01 08:00 W3SVC1", "W3SVC1", 4096,
         TFtpEntryKind::Directory, true, At(2024, 6, 1, 8, 0)},
        {"lrwxrwxrwx   1 owner    group          11 Jun 01 08:00 current -> ex240601.log", "current", 11,
         TFtpEntryKind::Other, true, At(2024, 6, 1, 8, 0)},
        // DOS/IIS forms, 12-hour and 24-hour clocks, two- and four-digit years.
        {"03-05-24  12:00PM                 1234 ex240305.log", "ex240305.log", 1234, TFtpEntryKind::File,
         true, At(2024, 3, 5, 12, 0)},
        {"12-31-98  12:15AM       <DIR>          old logs", "old logs", 0, TFtpEntryKind::Directory, true,
         At(1998, 12, 31, 0, 15)},
        {"06-09-2024  23:59            99 late.log", "late.log", 99, TFtpEntryKind::File, true,
         At(2024, 6, 9, 23, 59)},
        // Dates that cannot be read: the entry stays, without a time.
        {"-rw-r--r-- 1 owner group 10 Foo 99 xx:yy baddate.log", "baddate.log", 10, TFtpEntryKind::File,
         false, 0},
        {"-rw-r--r-- 1 owner group 10 Feb 30 2023 feb30.log", "feb30.log", 10, TFtpEntryKind::File, false, 0},
        {"13-45-24  10:00AM    10 baddos.log", "baddos.log", 10, TFtpEntryKind::File, false, 0},
        // Hostile names are passed on as they came; callers refuse them.
        {"-rw-r--r-- 1 o g 3 Jan 01 2020 ../x", "../x", 3, TFtpEntryKind::File, true, At(2020, 1, 1)},
        {"-rw-r--r-- 1 o g 3 Jan 01 2020 a\rb", "a\rb", 3, TFtpEntryKind::File, true, At(2020, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = ParseFtpListLine(c.line, kNow);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->Name, c.name);
        EXPECT_EQ(entry->Size, c.size);
        EXPECT_EQ(entry->Kind, c.kind);
        EXPECT_EQ(entry->HasTime, c.hasTime);
        EXPECT_DOUBLE_EQ(entry->Modified, c.modified);
    }
}

TEST(FtpListing, LeavesOutLinesOfNeitherForm) {
    for (const char* line : {"", "total 12", "226 Transfer complete", "-rw-r--r-- 1 owner group",
                             "-rw-r--r-- 1 owner group 12 Jan 01 2020 ", "01-01-20  10:00AM  abc name"}) {
        EXPECT_FALSE(ParseFtpListLine(line, kNow).has_value()) << line;
    }
}

TEST(FtpListing, SplitsLinesAndDropsDotEntries) {
    const auto entries = ParseFtpListing("total 3\r\n"
                                         "drwxr-xr-x 2 o g 4096 Jun 01 08:00 .\r\n"
                                         "drwxr-xr-x 2 o g 4096 Jun 01 08:00 ..\r\n"
                                         "-rw-r--r-- 1 o g 5 Jun 01 08:00 a.log\r\n"
                                         "-rw-r--r-- 1 o g 6 Jun 01 08:00 b.log\n"
                                         "-rw-r--r-- 1 o g 7 Jun 01 08:00 c.log",
                                         kNow);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "a.log");
    EXPECT_EQ(entries[1].Name, "b.log");
    EXPECT_EQ(entries[2].Name, "c.log");
    EXPECT_EQ(entries[2].Size, 7);
}

TEST(FtpListing, PlacesALeapDayWithoutYearInTheLastLeapYear) {
    const char* line = "-rw-r--r-- 1 o g 5 Feb 29 10:00 leap.log";
    const auto lastYear = ParseFtpListLine(line, At(2025, 1, 10));
    ASSERT_TRUE(lastYear.has_value());
    EXPECT_DOUBLE_EQ(lastYear->Modified, At(2024, 2, 29, 10, 0));
    // Neither this year nor the last has the day: the date is not taken.
    const auto none = ParseFtpListLine(line, At(2026, 1, 10));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->HasTime);
}

} // namespace
} // namespace qfo
