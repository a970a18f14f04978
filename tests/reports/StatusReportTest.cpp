/*
 * Tests the status report over a small hand-made model: one row per status code with its
 * description from the shared StatusNameList, the share of hits, drill-downs, chart entries, find
 * and sorting. The fixture loads three names, builds three sessions and then sets each hit's
 * status by its position in the session. TearDown empties the name list because it is global and
 * would otherwise carry into other tests.
 */
#include "reports/StatusReport.h"

#include "DrillDownRoundTrip.h"
#include "TableReportFixture.h"
#include "model/IntIDList.h"
#include "reports/ReportRegistry.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

class StatusReportTest : public test::TableReportFixture {
protected:
    // Seven hits: four 200, one 404, one 499 (not in the status list) and one without a status.
    void SetUp() override {
        // 304 is named but no hit has it, so it makes no row: the report shows four items.
        StatusNameList.LoadFromLines({"200\tOK", "404\tNot Found", "304\tNot Modified"});
        WithStatuses(Session({{0, "/a.htm"}, {1, "/b.htm"}, {2, "/missing.htm"}}), {200, 200, 404});
        WithStatuses(Session({{0, "/a.htm"}, {1, "/a.htm"}}, Client("192.0.2.2")), {200, 499});
        WithStatuses(Session({{0, "/a.htm"}, {1, "/b.htm"}}, Client("192.0.2.3")), {0, 200});
        FinishSessions();
    }
    void TearDown() override { StatusNameList.LoadFromLines({}); }

    // Statuses are set by position, so the list must not be longer than the session's hits.
    static void WithStatuses(TSessionItem* session, std::initializer_list<int> statuses) {
        int i = 0;
        for (const int status : statuses)
            session->Hits.GetItem(i++)->Status = static_cast<std::uint16_t>(status);
    }
};

TEST_F(StatusReportTest, CountsHitsPerStatusWithTheirDescriptions) {
    const auto report = Compute<TStatusReport>("SORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"Status", "Description", "Count", "%"}));
    // SORT=0 orders codes as numbers; each share is hits over all 7, so 4 of 7 gives 57.14% and 1
    // of 7 gives 14.29%.
    EXPECT_EQ(Lines(*report), (Strings{
                                  "0\t[ Unknown ]\t1\t14.29%",
                                  "200\tOK\t4\t57.14%",
                                  "404\tNot Found\t1\t14.29%",
                                  "499\t\t1\t14.29%",
                              }));
    EXPECT_EQ(report->StatusText(), "Items: 4    Hits: 7");
    EXPECT_EQ(report->HelpContext(), 1570);
    // Under SORT=0 row 2 is 404 and row 0 is the status-less row; the selection carries the code
    // as VISITEDSTATUS.
    EXPECT_EQ(report->SelectionParams(2).Value("VISITEDSTATUS"), "404");
    EXPECT_EQ(report->SelectionParams(0).Value("VISITEDSTATUS"), "0");
    // The code missing from the list joined it without a description.
    EXPECT_EQ(StatusNameList.FindOrAdd(499)->Name, "");
}

TEST_F(StatusReportTest, DrillingIntoARowShowsExactlyItsHits) {
    // The file page reads status 0 as any status, so the row of hits without a status has no filter.
    test::ExpectDrillDownsRoundTrip<TStatusReport>(manager, *Compute<TStatusReport>(), true, {"0"});
}

TEST_F(StatusReportTest, ChartFindAndSort) {
    // Descending by count puts 200, with 4 hits, first.
    const auto report = Compute<TStatusReport>("SORT=2\r\nSORTDIR=-1");
    EXPECT_EQ(Names(*report).front(), "200");
    const std::vector<TChartEntry> chart = report->ChartEntries();
    // One chart entry per row, labelled by code and description together.
    ASSERT_EQ(chart.size(), 4u);
    EXPECT_EQ(chart[0].Label, "200 OK");
    EXPECT_EQ(chart[0].Value, 4);
    const struct {
        const char* text;
        Strings rows;
    } finds[] = {{"404not", {"404"}}, {"found", {"404"}}, {"49", {"499"}}, {"ok", {"200"}}};
    for (const auto& find : finds) {
        Strings found;
        for (int row = 0; row < report->RowCount(); ++row)
            if (report->ItemMatches(row, find.text))
                found.push_back(report->CellText(row, 0));
        EXPECT_EQ(found, find.rows) << find.text;
    }
    // Codes sort as numbers, descriptions as text.
    EXPECT_EQ(Names(*Compute<TStatusReport>("SORT=0\r\nSORTDIR=-1")), (Strings{"499", "404", "200", "0"}));
    // Ascending by description: 499 has an empty one, then "Not Found" before "OK", and "[ Unknown
    // ]" of status 0 last.
    EXPECT_EQ(Names(*Compute<TStatusReport>("SORT=1")), (Strings{"499", "404", "200", "0"}))
        << "empty, then letters fold to upper case, which sorts them before \"[\"";
}

TEST_F(StatusReportTest, HasNoGoalColumnsAndDrillsIntoSessionsHitsAndFiles) {
    const auto report = Compute<TStatusReport>();
    // The model has no goals, so only the four columns of the report's own.
    EXPECT_EQ(report->ColumnCount(), 4);
    EXPECT_EQ(report->DrillDownItems(0),
              (std::vector<TDrillDownItem>{
                  {"&Sessions", 40, true, true}, {"&Hits", 41, true, true}, {"&Files", 7, true, true}}));
}

TEST_F(StatusReportTest, EmptyModelGivesNoRows) {
    // The manager is pointed at the fresh empty model as well, since it was built over the
    // fixture's.
    CurrentModel = std::make_unique<TQuarryModel>();
    manager.SetModel(CurrentModel.get());
    const auto report = Compute<TStatusReport>();
    EXPECT_EQ(report->RowCount(), 0);
    EXPECT_EQ(report->StatusText(), "Items: 0    Hits: 0");
}

TEST_F(StatusReportTest, RegisteredUnderItsType) {
    TReportRegistry types;
    // Registration must make the report known under the type name "Statuses".
    RegisterStatusReport(types);
    EXPECT_TRUE(types.Names("Statuses"));
}

} // namespace
} // namespace qfo
