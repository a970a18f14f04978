#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

struct DateCase {
    int year, month, day;
    double dayNumber;
    int weekday;
};

TEST(DateTime, EncodesAndDecodesKnownDays) {
    const DateCase cases[] = {
        {1899, 12, 30, 0, 7},    {1900, 1, 1, 2, 2},      {1970, 1, 1, 25569, 5},
        {2000, 2, 29, 36585, 3}, {2009, 5, 31, 39964, 1}, {2038, 1, 19, 50424, 3},
    };
    for (const auto& c : cases) {
        TDateTime value = -1;
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, value)) << c.year << "-" << c.month;
        EXPECT_EQ(value, c.dayNumber);
        const DateParts back = DecodeDate(value + 0.9999);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(DayOfWeek(value), c.weekday);
    }
}

TEST(DateTime, RefusesImpossibleParts) {
    TDateTime value = 42;
    EXPECT_FALSE(TryEncodeDate(2009, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(2009, 13, 1, value));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, value));
    EXPECT_EQ(value, 42);
}

TEST(DateTime, MillisecondsRoundTripWithoutDrift) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime({2015, 5, 17}, {23, 59, 59, 999}, value));
    EXPECT_EQ(FromMillis(ToMillis(value)), value);
    const TimeParts t = DecodeTime(value);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.msec, 999);
    EXPECT_EQ(DecodeDate(value).day, 17);
}

} // namespace
} // namespace qfo
