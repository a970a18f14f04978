/*
 * Tests TDateParameter, a date filter loaded from parameter text. The tests cover which hit times
 * and session starts pass, how relative periods become day ranges, when the page counts as
 * default, how bad values fall back, and how a range steps by its own length. The fixture builds a
 * model whose sessions span 2024-03-04 to 2024-03-10, which gives range dates a known fallback
 * span.
 */
#include "reports/DateParameter.h"

#include "support/DayTime.h"
#include "support/LocaleScope.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::At;
using test::Day;

// Two sessions spanning 2024-03-04 to 2024-03-10 make the model's first and last date.
class DateParameterTest : public test::ModelFixture {
protected:
    // The two session start times set the model's first and last date. FinishSessions comes after
    // the last Session call.
    DateParameterTest() {
        Session({{}}, nullptr, At(2024, 3, 4, 10, 0, 0));
        Session({{}}, nullptr, At(2024, 3, 10, 23, 0, 0));
        FinishSessions();
    }

    // A page loaded from a parameter text.
    static TDateParameter Loaded(std::string_view text) {
        TDateParameter page;
        // The model is set before loading so that missing or invalid range dates can fall back to
        // the model's span.
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(text));
        return page;
    }

    static bool Passes(TDateParameter& page, TDateTime time) {
        // Only Time is set; TestHit is judged on the hit's time alone here.
        TLogItem hit;
        hit.Time = time;
        return page.TestHit(hit);
    }

    TLocaleScope locale_; // short dates "d MM yyyy"
};

TEST_F(DateParameterTest, TimesPassByDayHourWeekdayAndMonth) {
    struct Case {
        const char* params;
        TDateTime time;
        bool passes;
    };
    // A range holds whole days at both ends. The hour window is half-open: 9 to 17 passes 9:00:00
    // and 16:59:59 but not 17:00:00, and TOHOUR=24 reaches 23:59:59.999. DAYOFWEEK counts Sunday
    // as 1 and Monday as 2.
    const Case cases[] = {
        // A range holds its first and last day whole, from midnight to the last millisecond.
        {"DATEFILTERTYPE=range\nBEGINDATE=5 03 2024\nENDDATE=6 03 2024", At(2024, 3, 5, 0, 0, 0), true},
        {"DATEFILTERTYPE=range\nBEGINDATE=5 03 2024\nENDDATE=6 03 2024", At(2024, 3, 6, 23, 59, 59, 999),
         true},
        {"DATEFILTERTYPE=range\nBEGINDATE=5 03 2024\nENDDATE=6 03 2024", At(2024, 3, 7, 0, 0, 0), false},
        {"DATEFILTERTYPE=range\nBEGINDATE=5 03 2024\nENDDATE=6 03 2024", At(2024, 3, 4, 23, 59, 59, 999),
         false},
        // The hour window ends before TOHOUR.
        {"FROMHOUR=9\nTOHOUR=17", At(2024, 3, 5, 16, 59, 59), true},
        {"FROMHOUR=9\nTOHOUR=17", At(2024, 3, 5, 17, 0, 0), false},
        {"FROMHOUR=9\nTOHOUR=17", At(2024, 3, 5, 8, 59, 59), false},
        {"FROMHOUR=9\nTOHOUR=17", At(2024, 3, 5, 9, 0, 0), true},
        {"FROMHOUR=0\nTOHOUR=1", At(2024, 3, 5, 0, 0, 0), true},
        {"FROMHOUR=23\nTOHOUR=24", At(2024, 3, 5, 23, 59, 59, 999), true},
        {"FROMHOUR=23\nTOHOUR=24", At(2024, 3, 6, 0, 0, 0), false},
        // 2024-03-10 is a Sunday.
        {"DAYOFWEEK=1", At(2024, 3, 10, 12, 0, 0), true},
        {"DAYOFWEEK=1", At(2024, 3, 9, 23, 59, 59, 999), false},
        {"DAYOFWEEK=2", At(2024, 3, 11, 0, 0, 0), true},
        {"MONTHOFYEAR=3", At(2024, 3, 31, 23, 59, 59), true},
        {"MONTHOFYEAR=3", At(2024, 4, 1, 0, 0, 0), false},
        {"DATEFILTERTYPE=all", At(1999, 1, 1, 0, 0, 0), true},
    };
    for (const Case& c : cases) {
        TDateParameter page = Loaded(c.params);
        EXPECT_EQ(Passes(page, c.time), c.passes) << c.params << " at " << c.time;
    }
    // TestSession goes by StartTime: Sunday midnight passes, and one unit earlier falls on
    // Saturday and fails.
    TDateParameter page = Loaded("DAYOFWEEK=1");
    TSessionItem sunday;
    sunday.StartTime = At(2024, 3, 10, 0, 0, 0);
    EXPECT_TRUE(page.TestSession(sunday));
    sunday.StartTime -= 1;
    EXPECT_FALSE(page.TestSession(sunday));
}

// Weeks run Monday to Sunday, so a Wednesday, a Sunday and a Monday all give 4 to 10 March.
// Last7Days counts today, so 6 March starts on 29 February, six days back. Last30Days starts 29
// days back. LastMonth from 31 March ends on the leap day.
TEST_F(DateParameterTest, RelativePeriodsFollowTheCalendar) {
    struct Case {
        TRelativePeriod period;
        TDateTime today;
        TDateTime first;
        TDateTime last;
    };
    // 2024-03-06 is a Wednesday; 2025-01-15 lies in January; 2024 is a leap year.
    const Case cases[] = {
        {TRelativePeriod::Today, Day(2024, 3, 6), Day(2024, 3, 6), Day(2024, 3, 6)},
        {TRelativePeriod::Yesterday, Day(2024, 3, 1), Day(2024, 2, 29), Day(2024, 2, 29)},
        {TRelativePeriod::Last7Days, Day(2024, 3, 6), Day(2024, 2, 29), Day(2024, 3, 6)},
        {TRelativePeriod::Last30Days, Day(2024, 3, 6), Day(2024, 2, 6), Day(2024, 3, 6)},
        {TRelativePeriod::ThisWeek, Day(2024, 3, 6), Day(2024, 3, 4), Day(2024, 3, 10)},
        {TRelativePeriod::ThisWeek, Day(2024, 3, 10), Day(2024, 3, 4), Day(2024, 3, 10)}, // a Sunday
        {TRelativePeriod::ThisWeek, Day(2024, 3, 4), Day(2024, 3, 4), Day(2024, 3, 10)},  // a Monday
        {TRelativePeriod::LastWeek, Day(2024, 3, 6), Day(2024, 2, 26), Day(2024, 3, 3)},
        {TRelativePeriod::ThisMonth, Day(2024, 2, 10), Day(2024, 2, 1), Day(2024, 2, 29)},
        {TRelativePeriod::LastMonth, Day(2025, 1, 15), Day(2024, 12, 1), Day(2024, 12, 31)},
        {TRelativePeriod::LastMonth, Day(2024, 3, 31), Day(2024, 2, 1), Day(2024, 2, 29)},
        {TRelativePeriod::ThisYear, Day(2024, 3, 6), Day(2024, 1, 1), Day(2024, 12, 31)},
        {TRelativePeriod::LastYear, Day(2025, 1, 1), Day(2024, 1, 1), Day(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        TDateTime first = 0;
        TDateTime last = 0;
        // The time of day of "today" does not matter.
        RelativePeriodBounds(c.period, c.today + 0.75, first, last);
        EXPECT_EQ(first, c.first) << static_cast<int>(c.period) << " from " << c.today;
        EXPECT_EQ(last, c.last) << static_cast<int>(c.period) << " from " << c.today;
    }

    // A saved relative page writes the period as it stands today into its range.
    TDateParameter page = Loaded("DATEFILTERTYPE=relative\nRELFILTER=2");
    TParamList saved;
    page.SaveTo(saved);
    TDateTime first = 0;
    TDateTime last = 0;
    RelativePeriodBounds(TRelativePeriod::Last7Days, Now(), first, last);
    EXPECT_EQ(page.BeginDate, first);
    EXPECT_EQ(page.EndDate, last);
    // The saved text holds the type, the period and the hours, separated by CRLF, but no dates.
    // The dates live only in BeginDate and EndDate.
    EXPECT_EQ(saved.Text(), "DATEFILTERTYPE=relative\r\nRELFILTER=2\r\nFROMHOUR=0\r\nTOHOUR=24");
    EXPECT_FALSE(page.IsDefault());
    EXPECT_TRUE(Passes(page, Now()));
    // Eight days back lies one day before the first day of Last7Days.
    EXPECT_FALSE(Passes(page, Now() - 8));
}

// Default means the page filters nothing. That covers empty text, an explicit "all", a range equal
// to the model's span, and a range with no dates. Starting one day late, a chosen period, a
// narrower hour window or a month are not default. An unknown type such as "weekly" loads as
// relative.
TEST_F(DateParameterTest, DefaultsAndTheModelSpan) {
    struct Case {
        const char* params;
        bool isDefault;
    };
    const Case cases[] = {
        {"", true},
        {"DATEFILTERTYPE=all\nFROMHOUR=0\nTOHOUR=24", true},
        {"DATEFILTERTYPE=range\nBEGINDATE=4 03 2024\nENDDATE=10 03 2024", true}, // the whole model
        {"DATEFILTERTYPE=range", true}, // pickers at the model's span
        {"DATEFILTERTYPE=range\nBEGINDATE=5 03 2024\nENDDATE=10 03 2024", false},
        {"DATEFILTERTYPE=relative\nRELFILTER=9", false},
        {"DATEFILTERTYPE=weekly", false}, // any other type is relative
        {"TOHOUR=23", false},
        {"MONTHOFYEAR=12", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loaded(c.params).IsDefault(), c.isDefault) << c.params;
    EXPECT_EQ(Loaded("DATEFILTERTYPE=weekly").FilterType, TDateParameter::TFilterType::Relative);
}

TEST_F(DateParameterTest, BadValuesTakeTheirDefaults) {
    // Each bad value here is an impossible date, a word, a non-number, or a number out of range.
    // Each one takes its default: dates from the model's span, hours 0 to 24, and weekday and
    // month 0. The page as a whole is therefore default.
    TDateParameter page = Loaded("DATEFILTERTYPE=range\nBEGINDATE=31 02 2024\nENDDATE=tomorrow\nRELFILTER=x\n"
                                 "FROMHOUR=nine\nTOHOUR=99\nDAYOFWEEK=8\nMONTHOFYEAR=-1");
    EXPECT_EQ(page.BeginDate, Day(2024, 3, 4));
    EXPECT_EQ(page.EndDate, Day(2024, 3, 10));
    EXPECT_EQ(page.FromHour, 0);
    EXPECT_EQ(page.ToHour, 24);
    EXPECT_EQ(page.DayOfWeek, 0);
    EXPECT_EQ(page.MonthOfYear, 0);
    EXPECT_TRUE(page.IsDefault());
    // RELFILTER=10 is out of range and falls back to 0, while 9 still loads as non-default in the
    // previous test.
    EXPECT_EQ(Loaded("DATEFILTERTYPE=relative\nRELFILTER=10").Relative, 0);
}

TEST_F(DateParameterTest, PeriodsStepByTheirOwnLength) {
    // This seven-day range steps back to 26 February through 3 March, then two steps forward land
    // on 11 through 17 March. Both ends move by the range's length in days.
    TDateParameter page = Loaded("DATEFILTERTYPE=range\nBEGINDATE=4 03 2024\nENDDATE=10 03 2024");
    page.ShiftPeriod(-1);
    EXPECT_EQ(page.BeginDate, Day(2024, 2, 26));
    EXPECT_EQ(page.EndDate, Day(2024, 3, 3));
    page.ShiftPeriod(+1);
    page.ShiftPeriod(+1);
    EXPECT_EQ(page.BeginDate, Day(2024, 3, 11));
    EXPECT_EQ(page.EndDate, Day(2024, 3, 17));
}

} // namespace
} // namespace qfo
