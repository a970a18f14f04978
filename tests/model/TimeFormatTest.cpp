#include "model/TimeFormat.h"

#include "support/LocaleScope.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

constexpr double Second = 1.0 / 86400;

TEST(TimeFormat, CompareTimesWithinOneSecondIsEqual) {
    struct Case {
        double a, b;
        int expected;
    };
    const double t = 40000.5;
    const Case cases[] = {
        {t, t, 0},
        {t, t + Second / 2, 0},
        {t + Second / 2, t, 0},
        {t, t + Second * 0.999, 0},
        {t, t + Second * 1.001, -1},
        {t + Second * 2, t, 1},
        {t, t + 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareTimes(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(TimeFormat, Durations) {
    struct Case {
        double seconds;
        const char* clock;
        const char* words;
    };
    const Case cases[] = {
        {0, "00:00:00", "0 minutes and 0 seconds"},
        {59.4, "00:00:59", "0 minutes and 59 seconds"},
        {61, "00:01:01", "1 minutes and 1 seconds"},
        {3600, "01:00:00", "1 hours, 0 minutes and 0 seconds"},
        {3 * 86400 + 2 * 3600 + 5, "3 days, 02:00:05", "3 days, 2 hours, 0 minutes and 5 seconds"},
        {86400 + 7, "1 days, 00:00:07", "1 days, 0 hours, 0 minutes and 7 seconds"},
        {-5, "00:00:00", "0 minutes and 0 seconds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationToStr(c.seconds * Second, true), c.clock) << c.seconds;
        EXPECT_EQ(DurationToStr(c.seconds * Second, false), c.words) << c.seconds;
    }
}

TEST(TimeFormat, WeekBoundsRunFromMondayToSunday) {
    struct Case {
        int year, month, day;
        int firstDay, lastDay; // of the same month
    };
    const Case cases[] = {
        {2009, 5, 31, 25, 31}, // a Sunday
        {2009, 5, 25, 25, 31}, // a Monday
        {2009, 5, 27, 25, 31},
        {2009, 6, 1, 1, 7},
    };
    for (const Case& c : cases) {
        TDateTime date = 0, first = 0, last = 0, expectedFirst = 0, expectedLast = 0;
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, date));
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.firstDay, expectedFirst));
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.lastDay, expectedLast));
        GetWeekBounds(date + 0.75, first, last);
        EXPECT_EQ(first, expectedFirst) << c.day;
        EXPECT_EQ(last, expectedLast) << c.day;
    }
}

TEST(TimeFormat, DayAndDateUseTheLocaleWithoutMonthNames) {
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDate(2009, 5, 31, date));
    {
        const TLocaleScope locale;
        EXPECT_EQ(DayAndDateToStr(date + 0.5), "Sun 31 05 2009");
    }
    const TLocaleScope german("de_DE");
    EXPECT_EQ(DayAndDateToStr(date), "So. 31.05.09");
}

} // namespace
} // namespace qfo
