/*
 * Tests the overview report, which turns the model's sessions into a fixed list of caption and
 * value rows: totals, per-day and per-session averages, bandwidth, session lengths and one row per
 * goal. Each test builds sessions with the fixture's Session and Client helpers, calls
 * FinishSessions, runs the report through Compute and reads cells by row number. Column 0 holds
 * the caption and column 1 the value. The fixture puts a two-goal list on the model before any
 * test body runs, so the goal rows come after the "Goals" heading at row 28.
 */
#include "reports/OverviewReport.h"

#include "TableReportFixture.h"
#include "reports/Goals.h"
#include "support/LocaleScope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo::test {
namespace {

// The fixture owns the goal list and gives the model a raw pointer to it, so the list must outlive
// every report a test computes.
class OverviewReportTest : public TableReportFixture {
protected:
    // "Bought" needs a visit to /buy.htm and carries HITLEVEL=0 as a second condition; no test
    // visits /nowhere.htm, so the "Never" row stays at 0 (0.00%).
    OverviewReportTest() {
        goals.Add(std::make_unique<TGoalItem>("Bought", "VISITEDFILE=/buy.htm\r\nHITLEVEL=0"));
        goals.Add(std::make_unique<TGoalItem>("Never", "VISITEDFILE=/nowhere.htm"));
        model().Goals = &goals;
    }

    // Sizes the session's goal bits to the two goals before setting one; goal is the position in
    // the list, so 0 is "Bought".
    static void Reach(TSessionItem* session, int goal) {
        session->GoalFlags.resize(2);
        session->GoalFlags.Set(static_cast<std::uint32_t>(goal), true);
    }
    static std::string Value(const TOverviewReport& report, int row) { return report.CellText(row, 1); }

    TLocaleScope locale;
    TGoalList goals;
};

TEST_F(OverviewReportTest, CountsSessionsHitsPagesBouncesAndGoals) {
    // Twelve sessions within ten minutes, three of them reaching the first goal.
    TDomainItem* other = Client("192.0.2.9");
    // Sessions 0-3 each hold one page; sessions 4-7 hold three hits from the second client;
    // sessions 8-9 hold a page and a zip; sessions 10-11 hold only an image. That gives 4 + 12 + 4
    // + 2 = 22 hits, 22 / 12 = 1.83 hits per session, and 4 + 8 + 2 = 14 page views.
    for (int i = 0; i < 12; ++i) {
        // Days are fractional, so 30 seconds is 30 / 86400 of a day; twelve starts span 330
        // seconds.
        const double start = 40000 + i * 30 / 86400.0;
        TSessionItem* session =
            i < 4    ? Session({{0, "/a.htm", 1000}}, nullptr, start) // bounces
            : i < 8  ? Session({{0, "/a.htm", 1000}, {5, "/b.htm", 1000}, {6, "/c.gif", 48}}, other, start)
            : i < 10 ? Session({{0, "/a.htm", 1000}, {2, "/get.zip", 2048}}, nullptr, start) // file
                     : Session({{0, "/c.gif", 100}}, nullptr, start);                        // no page
        // Sessions 9, 10 and 11 reach goal 0, which is 3 of 12 sessions, or 25.00%.
        if (i >= 9)
            Reach(session, 0);
    }
    FinishSessions();
    const auto report = Compute<TOverviewReport>();
    // Rows 0 to 28 are fixed; the two goals add rows 29 and 30.
    ASSERT_EQ(report->RowCount(), 31);
    const struct {
        int row;
        const char* caption;
        const char* value;
    } cases[] = {
        {0, "Dates covered", ""},
        {5, "Total sessions", "12"},
        // Less than 0.01 days covered: the per-day averages are the totals.
        {6, "Average sessions per day", "12.00"},
        {7, "Total hits", "22"},
        {8, "Average hits per day", "22.00"},
        {9, "Average hits per session", "1.83"},
        {11, "Total different pages viewed", "14"},
        {13, "Total different files downloaded", "2"},
        {15, "Bounces (exactly one / at least one page)", "4 / 10 (40.00%)"},
        {17, "Total visitor IP addresses", "2"},
        {18, "Average sessions per IP address", "6.00"},
        {22, "Average bandwidth per second", "0.00 KB/sec"},
        {28, "Goals", ""},
        {29, "Bought", "3 (25.00%)"},
        {30, "Never", "0 (0.00%)"},
    };
    // Of the 10 sessions with a page, only the four single-hit ones count as bounces, so 4 / 10
    // gives 40.00%. No hit logs a time taken, so the bandwidth per second is 0.00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(report->CellText(c.row, 0), c.caption);
        EXPECT_EQ(Value(*report, c.row), c.value);
    }
    // Row 25 is a heading, while row 26 holds a statistic, the longest session.
    EXPECT_TRUE(TOverviewReport::IsSectionRow(25));
    EXPECT_FALSE(TOverviewReport::IsSectionRow(26));
}

TEST_F(OverviewReportTest, CountsEachClientOnceWhenItsSessionsAreSummedInSeveralParts) {
    // Enough sessions to be summed in several parts: the first half's clients fill one word of client bits,
    // the second half's reach further, and every client has sessions in more than one part.
    std::vector<TDomainItem*> clients;
    for (int i = 0; i < 264; ++i)
        clients.push_back(Client("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256)));
    // The first 20000 sessions cycle through clients 0-63 and the rest through clients 64-263.
    // Starts are one second apart, so the whole run spans about 0.46 days.
    for (int i = 0; i < 40000; ++i)
        Session({{0, "/a.htm", 100}}, i < 20000 ? clients[i % 64] : clients[64 + i % 200],
                40000 + i / 86400.0);
    FinishSessions();
    const auto report = Compute<TOverviewReport>();
    EXPECT_EQ(Value(*report, 5), "40000");
    EXPECT_EQ(Value(*report, 17), "264");
}

// The two sessions lie exactly 2 days apart, so sessions per day is 2 / 2 and hits per day is 3 /
// 2. 3 MB over 3 hits is 1024.0 KB per hit. The first session's second hit starts at 60 s and
// takes 1000, so it lasts 61 s. The average (61 + 0) / 2 = 30.5 s shows as 30 seconds.
TEST_F(OverviewReportTest, SpansDaysForAveragesAndFormatsTimes) {
    Session({{0, "/a.htm", 1048576, 1000}, {60, "/b.htm", 1048576, 1000}}, nullptr, 40000.5);
    Session({{0, "/a.htm", 1048576}}, nullptr, 40002.5);
    FinishSessions();
    const auto report = Compute<TOverviewReport>();
    EXPECT_EQ(Value(*report, 3), "2 days, 0 hours, 0 minutes and 0 seconds");
    EXPECT_EQ(Value(*report, 6), "1.00");
    EXPECT_EQ(Value(*report, 8), "1.50");
    EXPECT_EQ(Value(*report, 21), "3.0 MB");
    EXPECT_EQ(Value(*report, 23), "1.5 MB");
    EXPECT_EQ(Value(*report, 24), "1024.0 KB");
    // One session sent 2 MB in 2 s of logged time taken; the other logged none.
    EXPECT_EQ(Value(*report, 22), "1024.00 KB/sec");
    // A session lasts until its last hit ended.
    EXPECT_EQ(Value(*report, 26), "1 minutes and 1 seconds");
    EXPECT_EQ(Value(*report, 27), "0 minutes and 30 seconds");
}

// A statistic row leaves the list as it was. A goal row merges the goal's whole definition into
// it, both VISITEDFILE and HITLEVEL.
TEST_F(OverviewReportTest, GoalRowsDrillDownByTheGoalsDefinition) {
    Reach(Session({{0, "/buy.htm"}}), 0);
    FinishSessions();
    const auto report = Compute<TOverviewReport>("REPORTTYPE=OverviewReport\r\nVISITORIP=192.0.2.1");
    TParamList params = report->Params;
    report->AddSelectionFilter(5, params);
    EXPECT_EQ(params, report->Params) << "a statistic row adds nothing";
    report->AddSelectionFilter(29, params);
    EXPECT_EQ(params.Value("VISITEDFILE"), "/buy.htm");
    EXPECT_EQ(params.Value("HITLEVEL"), "0");
    EXPECT_FALSE(report->ItemMatches(29, "Bought"));
}

// Headings are copied as the caption, a tab and an empty value; statistic rows are indented by
// four spaces. A filter that no session passes leaves no rows, so the clipboard text is empty
// whatever is asked.
TEST_F(OverviewReportTest, CopyIndentsStatisticRowsAndAnEmptyModelHasNoRows) {
    Session({{0, "/a.htm"}});
    FinishSessions();
    const auto report = Compute<TOverviewReport>();
    const std::string text = report->ClipboardText(6);
    EXPECT_EQ(text.substr(0, 15), "Dates covered\t\r");
    EXPECT_NE(text.find("\r\n    Total sessions\t1\r\n"), std::string::npos);

    const auto filtered = Compute<TOverviewReport>("VISITEDFILE=/none.htm");
    EXPECT_EQ(filtered->RowCount(), 0);
    EXPECT_EQ(filtered->ClipboardText(100), "");
}

} // namespace
} // namespace qfo::test
