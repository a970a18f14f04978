#include "platform/FixedFormats.h"

#include "platform/Locale.h"
#include "support/DayTime.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::At;

TEST(FixedFormats, WritesWithoutLeadingZeros) {
    const struct {
        TDateTime value;
        const char* date;
        const char* time;
        const char* dateTime;
    } cases[] = {
        {At(2009, 5, 31), "09-5-31", "0:0:0", "09-5-31"},
        {At(2010, 1, 5, 14, 3, 7), "10-1-5", "14:3:7", "10-1-5 14:3:7"},
        {At(1999, 12, 31, 23, 59, 59), "99-12-31", "23:59:59", "99-12-31 23:59:59"},
        {At(2000, 2, 29, 0, 0, 1), "00-2-29", "0:0:1", "00-2-29 0:0:1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixedDateToStr(c.value), c.date);
        EXPECT_EQ(FixedTimeToStr(c.value), c.time);
        EXPECT_EQ(FixedDateTimeToStr(c.value), c.dateTime);
    }
}

TEST(FixedFormats, ReadsTwoDigitYearsIntoTheWindowAroundTheCurrentYear) {
    const struct {
        const char* text;
        int currentYear;
        TDateTime expected;
    } cases[] = {
        {"09-5-31", 2026, At(2009, 5, 31)}, {"80-1-1", 2026, At(1980, 1, 1)},
        {"76-1-1", 2026, At(1976, 1, 1)},   {"75-1-1", 2026, At(2075, 1, 1)},
        {"9-5-31", 2026, At(2009, 5, 31)},  {"2010-1-5", 2026, At(2010, 1, 5)},
        {"10-01-05", 2026, At(2010, 1, 5)}, {"0150-3-1", 2026, At(150, 3, 1)},
        {"49-1-1", 2000, At(2049, 1, 1)},   {"50-1-1", 2000, At(1950, 1, 1)},
        {" 10-1-5 ", 2026, At(2010, 1, 5)},
    };
    for (const auto& c : cases) {
        TDateTime value = -1;
        EXPECT_TRUE(TryFixedStrToDate(c.text, value, c.currentYear)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(FixedFormats, AFailedReadingIsDetectable) {
    for (const char* text : {"", "10-1", "10-1-5-3", "10/1/5", "10-13-1", "10-2-30", "a-1-1", "10--5",
                             "-10-1-5", "10-1-5x", "99999999999-1-1", "10-1-5 25:0:0", "10-1-5 1"}) {
        TDateTime value = 42;
        EXPECT_FALSE(TryFixedStrToDateTime(text, value, 2026)) << text;
        EXPECT_EQ(value, 42) << text;
    }
    EXPECT_THROW(FixedStrToDate("31.05.2009"), std::runtime_error);
}

TEST(FixedFormats, DateAndTimeRoundTrip) {
    const TDateTime written = At(2010, 1, 5, 14, 3, 7);
    TDateTime read = 0;
    ASSERT_TRUE(TryFixedStrToDateTime(FixedDateTimeToStr(written), read, 2026));
    EXPECT_EQ(ToMillis(read), ToMillis(written));
    ASSERT_TRUE(TryFixedStrToTime("14:3", read));
    EXPECT_EQ(ToMillis(read), ToMillis(At(1899, 12, 30, 14, 3, 0)));
    TDateTime longYear = 0;
    TDateTime shortYear = 0;
    ASSERT_TRUE(TryFixedStrToDate("2010-1-5", longYear));
    ASSERT_TRUE(TryFixedStrToDate("10-1-5", shortYear));
    EXPECT_EQ(longYear, shortYear);
}

} // namespace
} // namespace qfo
