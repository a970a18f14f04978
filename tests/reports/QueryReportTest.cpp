/*
 * Checks the query report against three sessions whose hits carry query strings. It covers the
 * rows, which count each session once per query and add up the bytes of every hit, and the parts
 * mode chosen by REPORTINDEX. It also covers sorting by each column, the chart, row search and
 * copy, the selection parameters used for drill-down, and registration. Each test computes a fresh
 * report from a parameter text through the fixture's Compute and reads it back with Captions,
 * Lines, Names or RowsText. Sessions are always closed with FinishSessions before a report is
 * computed, even when there are none.
 */
#include "reports/QueryReport.h"

#include "TableReportFixture.h"
#include "reports/ReportRegistry.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

class QueryReportTest : public test::TableReportFixture {
protected:
    // Three sessions: one asks "x=1" twice and a page without a query, one asks "x=1&y=2" with 1 MB, one
    // asks "x=1" once.
    void SetUp() override {
        // The first session's two x=1 hits give one count but 300 bytes, and its third hit, with
        // no query, makes the empty-query row.
        Session({{0, "/a.htm", 100, 0, nullptr, "x=1"},
                 {10, "/b.htm", 200, 0, nullptr, "x=1"},
                 {20, "/c.htm", 50}},
                Client("192.0.2.1"), 40000);
        Session({{0, "/a.htm", 1048576, 0, nullptr, "x=1&y=2"}}, Client("192.0.2.2"), 40001);
        Session({{0, "/a.htm", 100, 0, nullptr, "x=1"}}, Client("192.0.2.3"), 40002);
        FinishSessions();
    }
};

TEST_F(QueryReportTest, RowsCountSessionsOncePerQueryAndBytesOfEveryHit) {
    // Sorting by count in descending order ties the two rows of count 1; they stay in ascending
    // name order, so the empty query comes before x=1&y=2.
    const auto report = Compute<TQueryReport>("SORT=1\r\nSORTDIR=-1");
    // Bw/Sess divides a row's bytes by its count: 400 / 2 = 200 B for x=1.
    EXPECT_EQ(Captions(*report), (Strings{"Query", "Count", "%", "Bandwidth", "%", "Bw/Sess"}));
    // Bytes: 400, 50 and 1048576 of 1049026 in all.
    EXPECT_EQ(Lines(*report), (Strings{
                                  "x=1\t2\t66.67%\t400 B\t0.04%\t200 B",
                                  "\t1\t33.33%\t50 B\t0.00%\t50 B",
                                  "x=1&y=2\t1\t33.33%\t1024.0 KB\t99.96%\t1024.0 KB",
                              }));
    // Both totals are 3: three distinct queries, the empty one included, and three sessions.
    EXPECT_EQ(report->StatusText(), "Queries: 3    Sessions: 3");
    EXPECT_EQ(report->HelpContext(), 1410);
}

// In parts mode every part of a query gets the full bytes of its hit, so the bandwidth column sums
// to more than the bytes loaded.
TEST_F(QueryReportTest, PartsModeCountsEachPartWithTheWholeHitsBytes) {
    // The leading space keeps " 14" from reading as a number, so only the exact text switches to
    // parts mode.
    for (const char* index : {"14", " 14"}) {
        const auto report = Compute<TQueryReport>(std::string("SORT=0\r\nREPORTINDEX=") + index);
        if (std::string_view(index) != "14") {
            EXPECT_FALSE(report->PartsMode()) << "a bad number takes the default";
            continue;
        }
        ASSERT_TRUE(report->PartsMode());
        // x=1 holds 300 + 1048576 + 100 = 1048976 bytes of 2097552 counted in all, giving 50.01%;
        // 1048976 / 3 sessions is 341.5 KB. Exactly 1048576 bytes still prints as 1024.0 KB, while
        // 1048976 prints as 1.0 MB.
        EXPECT_EQ(report->ColumnCaption(0), "Query Part");
        // "x=1" in three sessions (two hits of 300 bytes, one of 1 MB, one of 100); "y=2" once with 1 MB.
        EXPECT_EQ(Lines(*report), (Strings{
                                      "x=1\t3\t100.00%\t1.0 MB\t50.01%\t341.5 KB",
                                      "y=2\t1\t33.33%\t1024.0 KB\t49.99%\t1024.0 KB",
                                  }));
        // The status label and the help context change with the mode along with the rows.
        EXPECT_EQ(report->StatusText(), "Query Parts: 2    Sessions: 3");
        EXPECT_EQ(report->HelpContext(), 1780);
    }
}

TEST_F(QueryReportTest, SortsEveryColumnByItsNumberAndTheNameIgnoringCase) {
    const struct {
        const char* params;
        Strings names;
    } cases[] = {
        {"SORT=0", {"", "x=1", "x=1&y=2"}},
        {"SORT=0\r\nSORTDIR=-1", {"x=1&y=2", "x=1", ""}},
        {"SORT=2\r\nSORTDIR=-1", {"x=1", "", "x=1&y=2"}},
        {"SORT=3", {"", "x=1", "x=1&y=2"}},
        {"SORT=4\r\nSORTDIR=-1", {"x=1&y=2", "x=1", ""}},
        {"SORT=5", {"", "x=1", "x=1&y=2"}},
        {"SORT=99", {"", "x=1", "x=1&y=2"}},  // no such column: the name
        {"SORT=abc", {"", "x=1", "x=1&y=2"}}, // no number: the name
    };
    // SORT=3 and SORT=5 order by bandwidth and by bandwidth per session (50, 400 or 200, then 1
    // MB), which matches the name order here. A column that does not exist or is not a number
    // falls back to the name.
    for (const auto& c : cases)
        EXPECT_EQ(Names(*Compute<TQueryReport>(c.params)), c.names) << c.params;
}

TEST_F(QueryReportTest, ChartLeavesTheEmptyQueryOutAndPutsTheLargestFirst) {
    const auto report = Compute<TQueryReport>("SORT=0");
    // The entries are ordered by value, not by row: x=1 sits at row 1 under SORT=0 but comes first
    // with its count of 2, and Row keeps its place in the table.
    const std::vector<TChartEntry> entries = report->ChartEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Label, "x=1");
    EXPECT_EQ(entries[0].Value, 2);
    EXPECT_EQ(entries[0].Row, 1);
    EXPECT_EQ(entries[1].Label, "x=1&y=2");
    EXPECT_EQ(report->ChartTotal(), 3);
}

// The mask -?* keeps only sessions whose query is empty, so the report has one row and still gives
// no chart entry.
TEST_F(QueryReportTest, HasChartEntriesWhenSomeRowHasALabel) {
    const struct {
        const char* params;
        int rows;
        bool chart;
    } cases[] = {
        {"SORT=0", 3, true},
        {"SORT=0\r\nVISITEDQUERY=-?*", 1, false}, // the empty query alone: a row, but no point
        {"VISITEDQUERY=\"x=1\"", 1, true},
    };
    for (const auto& c : cases) {
        const auto report = Compute<TQueryReport>(c.params);
        EXPECT_EQ(report->RowCount(), c.rows) << c.params;
        EXPECT_EQ(report->HasChartEntries(), c.chart) << c.params;
        // HasChartEntries has to agree with ChartEntries in every case, both when there are
        // entries and when there are none.
        EXPECT_EQ(report->HasChartEntries(), !report->ChartEntries().empty()) << c.params;
    }
}

TEST_F(QueryReportTest, FindCopyAndDrillDown) {
    const auto report = Compute<TQueryReport>("SORT=0\r\nREPORTINDEX=13");
    // The search ignores case: "Y=2" finds x=1&y=2 at row 2.
    EXPECT_EQ(FindRow(*report, "Y=2", -1, false, false), 2);
    // Starting from row 1 with these flags, the search skips x=1 at row 1 and stops at the next
    // row that holds "1".
    EXPECT_EQ(FindRow(*report, "1", 1, true, false), 2);
    // RowsText copies the first given number of rows, each ending in CRLF.
    EXPECT_EQ(RowsText(*report, 2),
              "\t1\t33.33%\t50 B\t0.00%\t50 B\r\nx=1\t2\t66.67%\t400 B\t0.04%\t200 B\r\n");

    EXPECT_EQ(report->SelectionParams(2).Value("VISITEDQUERY"), "\"x=1&y=2\"");
    // The empty query cannot be matched by quoting it, so its row selects through the mask that
    // admits only empty queries.
    EXPECT_EQ(report->SelectionParams(0).Value("VISITEDQUERY"), "-?*") << "only the empty query";
    EXPECT_EQ(report->SelectionParams(2).Value("REPORTINDEX"), "13") << "a copy of the parameters";
    // SelectionParams works on a copy, so drilling down leaves the report's own filter unchanged.
    EXPECT_FALSE(report->Params.Has("VISITEDQUERY")) << "the report's own parameters stay";

    const std::vector<TDrillDownItem> items = report->DrillDownItems(1);
    // The Queries item points at this report's own index, 13, and is hidden in the plain query
    // mode.
    EXPECT_EQ(items, (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true},
                                                  {"&Hits", 41, true, true},
                                                  {"&Files", 7, true, true},
                                                  {"&Queries", 13, false, true}}));
    const auto parts = Compute<TQueryReport>("REPORTINDEX=14");
    EXPECT_TRUE(parts->DrillDownItems(-1)[3].Visible) << "a part leads to the queries that hold it";
    // With no row selected (-1), the items are still listed but disabled.
    EXPECT_FALSE(parts->DrillDownItems(-1)[0].Enabled);
    EXPECT_EQ(parts->SelectionParams(0).Value("VISITEDQUERYPART"), "\"x=1\"");
}

TEST_F(QueryReportTest, RegisteredUnderItsType) {
    TReportRegistry types;
    RegisterQueryReport(types);
    EXPECT_TRUE(types.Names("Queries"));
    // Type names are matched with case.
    EXPECT_FALSE(types.Names("queries"));
}

class EmptyModelTest : public test::TableReportFixture {};

// With no sessions the report has no rows and totals of zero. Copying more rows than exist gives
// an empty text.
TEST_F(EmptyModelTest, NoSessionGivesNoRowsAndZeroTotals) {
    FinishSessions();
    const auto report = Compute<TQueryReport>();
    EXPECT_EQ(report->RowCount(), 0);
    EXPECT_EQ(report->StatusText(), "Queries: 0    Sessions: 0");
    EXPECT_TRUE(report->ChartEntries().empty());
    EXPECT_FALSE(report->HasChartEntries());
    EXPECT_EQ(RowsText(*report, 100), "");
}

} // namespace
} // namespace qfo
