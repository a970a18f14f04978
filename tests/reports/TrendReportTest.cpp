/*
 * Checks how trend reports split a date range into periods and fill one row per period. The
 * TTrendPeriods tests exercise the period arithmetic on its own: how many periods there are, which
 * period a moment falls in, the bounds of a period and how many calendar days each period covers.
 * The fixture tests record sessions and call FinishSessions. They then compute a TTrendReport from
 * parameter text through Trend and read its grouping, cells, status text, chart entries and
 * drill-down filters. The grouping can come from GROUPBY, from the TrendGroupBy registry value or
 * from the span of the data, so the fixture resets the registry after each test.
 */
#include "reports/TrendReport.h"

#include "TableReportFixture.h"
#include "model/RegistryCenter.h"
#include "reports/Goals.h"
#include "reports/ReportTree.h"
#include "reports/SessionReport.h"
#include "support/DayTime.h"
#include "support/LocaleScope.h"

#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Each case gives a range, a moment, and the period and bounds expected for that moment. Week
// periods are cut back from 31 March in 7-day steps, so 25-31 March is period 12 of 13, 24 March
// falls in 18-24 March, and the earliest period is the short one. For day of week and month of
// year, the bounds are the period number counted from 1. For hours they are the fraction of a day,
// so 23:30 gives 23/24.
TEST(TrendPeriodsTest, CountsPeriodsBackwardsFromTheLastDay) {
    const struct {
        int grouping;
        TDateTime first, last, at;
        int count, period;
        TDateTime start, end;
    } cases[] = {
        {GroupDay, Day(2009, 1, 1, 5), Day(2009, 3, 31, 20), Day(2009, 1, 1, 23), 90, 0, Day(2009, 1, 1),
         Day(2009, 1, 1)},
        {GroupWeek, Day(2009, 1, 1), Day(2009, 3, 31), Day(2009, 3, 25), 13, 12, Day(2009, 3, 25),
         Day(2009, 3, 31)},
        {GroupWeek, Day(2009, 1, 1), Day(2009, 3, 31), Day(2009, 3, 24), 13, 11, Day(2009, 3, 18),
         Day(2009, 3, 24)},
        // Calendar months back from 31 March: 1-31 March, 1-28 February (the 31st clamps), 1-31 January.
        {GroupMonth, Day(2009, 1, 1), Day(2009, 3, 31), Day(2009, 3, 1), 3, 2, Day(2009, 3, 1),
         Day(2009, 3, 31)},
        {GroupMonth, Day(2009, 1, 1), Day(2009, 3, 31), Day(2009, 2, 28), 3, 1, Day(2009, 2, 1),
         Day(2009, 2, 28)},
        {GroupMonth, Day(2009, 1, 1), Day(2009, 3, 31), Day(2009, 1, 31), 3, 0, Day(2009, 1, 1),
         Day(2009, 1, 31)},
        // From the 15th: a month runs from the 16th to the 15th.
        {GroupMonth, Day(2009, 1, 20), Day(2009, 3, 15), Day(2009, 2, 16), 2, 1, Day(2009, 2, 16),
         Day(2009, 3, 15)},
        {GroupMonth, Day(2009, 1, 20), Day(2009, 3, 15), Day(2009, 2, 15), 2, 0, Day(2009, 1, 16),
         Day(2009, 2, 15)},
        // 1 May 2009 was a Friday: weekday 6 counting from Sunday = 1.
        {GroupDayOfWeek, Day(2009, 5, 1), Day(2009, 5, 9), Day(2009, 5, 1), 7, 5, 6, 6},
        {GroupMonthOfYear, Day(2009, 5, 1), Day(2009, 5, 9), Day(2009, 5, 1), 12, 4, 5, 5},
        {GroupHour, Day(2009, 5, 1), Day(2009, 5, 9), Day(2009, 5, 3, 23.5), 24, 23, 23 / 24.0, 23 / 24.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "grouping " << c.grouping << " at " << c.at);
        const TTrendPeriods periods(c.grouping, c.first, c.last);
        EXPECT_EQ(periods.Count(), c.count);
        EXPECT_EQ(periods.PeriodOf(c.at), c.period);
        // Bound with false gives the first day of a period and with true its last day; in the
        // 90-day case, 1 January is both.
        EXPECT_EQ(periods.Bound(c.period, false), c.start);
        EXPECT_EQ(periods.Bound(c.period, true), c.end);
    }
}

TEST(TrendPeriodsTest, DaysInPeriodsAndTheMissingGrouping) {
    // Sunday 3 May to Saturday 16 May 2009: two of each weekday.
    const TTrendPeriods weekdays(GroupDayOfWeek, Day(2009, 5, 3), Day(2009, 5, 16, 12));
    EXPECT_EQ(weekdays.DaysOfEachPeriod(), std::vector<int>(7, 2));
    // From 10:00 on the first day to 12:00 on the third: the day between, and the first and last days as far
    // as they reach the hour.
    const TTrendPeriods hours(GroupHour, Day(2009, 5, 1, 10), Day(2009, 5, 3, 12));
    // Hour 9 counts 2 and 3 May, because 1 May starts at 10:00. Hour 11 counts all three days.
    // Hour 13 counts 1 and 2 May, because 3 May stops at 12:00.
    EXPECT_EQ(hours.DaysIn(9), 2);
    EXPECT_EQ(hours.DaysIn(11), 3);
    EXPECT_EQ(hours.DaysIn(13), 2);
    const TTrendPeriods none(GroupNotSet, Day(2009, 5, 1), Day(2009, 5, 3));
    // Count throws for GroupNotSet. The inner handler checks the message and then rethrows, so
    // EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        try { none.Count(); } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "GroupBy isn't set (0)");
            throw;
        },
        std::runtime_error);
}

// Adds to the table report fixture a trend parameter builder, a column reader and a TLocaleScope
// member that lives as long as each test.
class TrendReportTest : public TableReportFixture {
protected:
    // Puts both trend registry values back to 0, so a test that sets TrendGroupBy does not change
    // the grouping that later tests get.
    ~TrendReportTest() override {
        GetRegistryCenter().Values().SetValue("TrendGroupBy", 0);
        GetRegistryCenter().Values().SetValue("TrendShowValue", 0);
    }
    // Builds CRLF-separated lines holding the report type, REPORTINDEX=2 and the measure, then
    // appends any extra lines, written the same way, and computes the report.
    std::unique_ptr<TTrendReport> Trend(std::string_view value, std::string_view more = "") {
        return Compute<TTrendReport>("REPORTTYPE=TrendReport\r\nREPORTINDEX=2\r\nVALUE=" +
                                     std::string(value) + "\r\n" + std::string(more));
    }
    // Reads the shown text of one column for every row, in the report's current row order.
    static std::vector<std::string> Column(const TTrendReport& report, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < report.RowCount(); ++row)
            cells.push_back(report.CellText(row, column));
        return cells;
    }

    TLocaleScope locale;
};

TEST_F(TrendReportTest, ChoosesTheGroupingSmartlyOrByTheSetting) {
    Session({{0}}, nullptr, Day(2009, 1, 1, 10));
    Session({{0}}, nullptr, Day(2009, 3, 31, 10));
    FinishSessions();
    EXPECT_EQ(Trend("Visitors")->Grouping(), GroupDay) << "3 months and 13 weeks are below 20";
    EXPECT_EQ(Trend("Visitors")->RowCount(), 90);
    EXPECT_EQ(Trend("Visitors", "GROUPBY=Week")->Grouping(), GroupWeek);
    // With TrendGroupBy at 1, both GROUPBY=Default and the automatic choice for a single day give
    // GroupDay. Once the value is back at 0, the same single day gives GroupHour, and almost two
    // years of data gives months.
    GetRegistryCenter().Values().SetValue("TrendGroupBy", 1);
    EXPECT_EQ(Trend("Visitors", "GROUPBY=Default")->Grouping(), GroupDay);
    EXPECT_EQ(ChooseTrendGrouping(GroupNotSet, Day(2009, 1, 1), Day(2009, 1, 1, 20)), GroupDay);
    GetRegistryCenter().Values().SetValue("TrendGroupBy", 0);
    EXPECT_EQ(ChooseTrendGrouping(GroupNotSet, Day(2009, 1, 1), Day(2009, 1, 1, 20)), GroupHour);
    EXPECT_EQ(ChooseTrendGrouping(GroupNotSet, Day(2008, 1, 1), Day(2009, 12, 1)), GroupMonth);
}

TEST_F(TrendReportTest, OneDayGroupsByHourWithTotalsAndDrillsDownToTheHour) {
    // 1 May 2009: hits at 08:xx (three), 09:xx (one), 17:xx (two).
    Session({{0}, {60}, {120}}, nullptr, Day(2009, 5, 1, 8.25));
    Session({{0}}, nullptr, Day(2009, 5, 1, 9.5));
    Session({{0}, {30}}, nullptr, Day(2009, 5, 1, 17));
    FinishSessions();
    const auto hits = Trend("Hits", "VALUETYPE=Totals");
    ASSERT_EQ(hits->Grouping(), GroupHour);
    ASSERT_EQ(hits->RowCount(), 24);
    EXPECT_EQ(hits->CellText(0, 0), "0h");
    EXPECT_EQ(hits->CellText(23, 0), "23h");
    EXPECT_EQ(hits->CellText(8, 1), "3");
    EXPECT_EQ(hits->CellText(17, 1), "2");
    EXPECT_EQ(hits->CellText(8, 2), "-") << "no average line for hours";
    // The statistics run over all 24 hours, with empty hours counted as 0. The mean is 6 hits / 24
    // = 0.25. The variance is (9 + 1 + 4) / 24 - 0.25² ≈ 0.521, whose square root is 0.72.
    EXPECT_EQ(hits->StatusText(), "Average: 0.25    Std. Deviation: 0.72    Min: 0.00    Max: 3.00");
    TParamList params;
    // Selecting row 17 filters the hour range from 17 up to 18.
    hits->AddSelectionFilter(17, params);
    EXPECT_EQ(params.Text(), "FROMHOUR=17\r\nTOHOUR=18");
    EXPECT_EQ(hits->ChartDrillDownIndex(), 40) << "index 2 is the visitors trend";

    // Sorted by value, largest first: the bars still come in time order, each naming its row.
    const auto sorted = Trend("Hits", "VALUETYPE=Totals\r\nSORT=1\r\nSORTDIR=-1");
    // Sorting moves 8h, with its 3 hits, to row 0. ChartEntries still keeps all 24 bars in hour
    // order, and Row records where each bar's row now sits.
    EXPECT_EQ(sorted->CellText(0, 0), "8h");
    const std::vector<TChartEntry> bars = sorted->ChartEntries();
    ASSERT_EQ(bars.size(), 24u);
    EXPECT_EQ(bars[8].Label, "8h");
    EXPECT_EQ(bars[8].Row, 0);
}

TEST_F(TrendReportTest, AveragesPercentagesAndTheMovingAverageWidth) {
    // Thirty days, day d with d + 1 sessions.
    for (int d = 0; d < 30; ++d)
        for (int s = 0; s <= d; ++s)
            Session({{0}}, Client("10.0.0." + std::to_string(s + 1)), Day(2009, 4, 1, 1) + d);
    FinishSessions();
    // Day d gets d + 1 sessions from distinct clients, so the Visitors value of row d is d + 1.
    const auto report = Trend("Visitors", "VALUETYPE=Totals\r\nGROUPBY=Day\r\nMOVINGAVERAGECOUNT=3");
    ASSERT_EQ(report->RowCount(), 30);
    // A width below 5 is raised to 5, and written back.
    EXPECT_EQ(report->MovingAverageCount(), 5);
    EXPECT_EQ(report->Params.Value("MOVINGAVERAGECOUNT"), "5");
    EXPECT_EQ(Column(*report, 0)[0], "Wed 1 04 2009");
    EXPECT_EQ(Column(*report, 1)[3], "4");
    // Column 2 is the running average from the first row: at row 3 it is (1 + 2 + 3 + 4) / 4 =
    // 2.5.
    EXPECT_EQ(Column(*report, 2)[3], "2.5");
    EXPECT_EQ(Column(*report, 3)[3], "-");
    // Column 3 averages the last five rows and shows "-" until five rows exist. Row 4 is
    // (1+2+3+4+5) / 5 = 3, and row 29 is (26+27+28+29+30) / 5 = 28.
    EXPECT_EQ(Column(*report, 3)[4], "3");
    EXPECT_EQ(Column(*report, 3)[29], "28");
    TParamList params;
    report->AddSelectionFilter(3, params);
    // A day row filters by a date range whose begin and end are both that row's day, 4 April for
    // row 3.
    EXPECT_EQ(params.Text(), "DATEFILTERTYPE=range\r\nBEGINDATE=4 04 2009\r\nENDDATE=4 04 2009");

    const auto widened = Trend("Visitors", "VALUETYPE=Totals\r\nGROUPBY=Day\r\nMOVINGAVERAGECOUNT=10");
    EXPECT_EQ(widened->CellText(8, 3), "-");
    // With a width of 10, the first value appears at row 9: (1+...+10) / 10 = 5.5.
    EXPECT_EQ(widened->CellText(9, 3), "5.5");

    // With Percentages, each row is its share of the total, so the values sum to 100 and the axis
    // format ends in %. Rows start on Sunday, whose filter is DAYOFWEEK=1.
    const auto shares = Trend("Visitors", "VALUETYPE=Percentages\r\nGROUPBY=Day of week");
    EXPECT_EQ(shares->AxisFormat(), "##0.## %");
    EXPECT_EQ(shares->CellText(0, 0), "Sunday");
    double sum = 0;
    for (const TTrendRec& rec : shares->Periods())
        sum += rec.Value;
    EXPECT_NEAR(sum, 100, 1e-9);
    TParamList sunday;
    shares->AddSelectionFilter(0, sunday);
    EXPECT_EQ(sunday.Text(), "DAYOFWEEK=1");
}

TEST_F(TrendReportTest, DailyAveragesGoalLinesBandwidthAndSpeed) {
    TGoalList goals;
    goals.Add(std::make_unique<TGoalItem>("Goal", "VISITEDFILE=/x.htm"));
    model().Goals = &goals;
    // Two Fridays (1 and 8 May 2009) and the days between; the Fridays have three sessions, one reaching the
    // goal.
    for (int friday : {1, 8})
        for (int s = 0; s < 3; ++s) {
            TSessionItem* session =
                Session({{0, "/a.htm", 1048576, 512}}, Client("10.0.1." + std::to_string(s + 1)),
                        Day(2009, 5, friday, 12));
            // GoalFlags is sized to the one goal before its flag is set. Only the first session of
            // each Friday reaches the goal.
            session->GoalFlags.resize(1);
            session->GoalFlags.Set(0, s == 0);
        }
    Session({{0, "/a.htm", 0}}, nullptr, Day(2009, 5, 4, 12));
    FinishSessions();
    const auto report = Trend("Visitors", "VALUETYPE=Averages\r\nGROUPBY=Day of week");
    ASSERT_EQ(report->GoalLineCount(), 1);
    // The goal adds two columns after the four trend columns: its count, and its share of the
    // row's sessions.
    EXPECT_EQ(report->ColumnCount(), 6);
    EXPECT_EQ(report->ColumnCaption(4), "Goal");
    EXPECT_EQ(report->ColumnCaption(5), "%");
    // Friday (row 5): six sessions over two Fridays, one goal session per Friday.
    EXPECT_EQ(report->CellText(5, 1), "3");
    EXPECT_EQ(report->CellText(5, 4), "1");
    // One goal session out of 3 sessions per Friday gives 33.33%.
    EXPECT_EQ(report->CellText(5, 5), "33.33%");

    const auto bandwidth = Trend("Bandwidth", "VALUETYPE=Totals\r\nGROUPBY=Day of week");
    // Six hits of 1048576 bytes on the two Fridays show as 6, and the Bandwidth report gets no
    // goal lines.
    EXPECT_EQ(bandwidth->CellText(5, 1), "6");
    EXPECT_EQ(bandwidth->GoalLineCount(), 0);
    // 1 MiB in 512 ms per hit: 2048 bytes per millisecond, whatever the value type asks.
    const auto speed = Trend("Bps", "VALUETYPE=Percentages\r\nGROUPBY=Day of week");
    EXPECT_EQ(speed->CellText(5, 1), "2,048");
    // Monday 4 May has a single hit of 0 bytes, so its speed is 0.
    EXPECT_EQ(speed->CellText(1, 1), "0");
}

TEST_F(TrendReportTest, DrillingIntoAPeriodShowsTheSessionsItCounted) {
    // Sessions every 5 hours over nine days.
    for (int h = 0; h < 9 * 24; h += 5)
        Session({{0}}, Client("10.0.2." + std::to_string(h % 7 + 1)), Day(2009, 5, 1, h + 0.5));
    FinishSessions();
    for (const char* grouping : {"Day", "Week", "Month", "Day of week", "Hour", "Month of year"}) {
        SCOPED_TRACE(grouping);
        const auto trend = Trend("Visitors", "VALUETYPE=Totals\r\nGROUPBY=" + std::string(grouping));
        for (int row = 0; row < trend->RowCount(); ++row) {
            TParamList drilled = trend->Params;
            trend->AddSelectionFilter(row, drilled);
            // Each row's filter is added to the trend's own parameters and reduced by
            // NodeParamsKeeping for drill-down 40. The session report built from the result must
            // have as many rows as the trend counted for that row.
            const auto sessions = Compute<TSessionReport>(NodeParamsKeeping(drilled, 40).Text());
            EXPECT_EQ(std::to_string(sessions->RowCount()), trend->CellText(row, 1))
                << trend->CellText(row, 0);
        }
    }
}

TEST_F(TrendReportTest, EmptyDataAndUnknownMeasuresShowNothing) {
    FinishSessions();
    const auto empty = Trend("Visitors");
    EXPECT_EQ(empty->RowCount(), 0);
    // With no sessions, the report has no rows but still holds periods. An unknown measure leaves
    // Periods empty.
    EXPECT_FALSE(empty->Periods().empty());
    const auto unknown = Trend("Weather");
    EXPECT_EQ(unknown->RowCount(), 0);
    EXPECT_TRUE(unknown->Periods().empty());
}

} // namespace
} // namespace qfo::test
