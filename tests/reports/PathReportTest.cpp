/*
 * Tests the path report, which groups sessions by the pages and files they visited, in order. A
 * path is taken whole when PATHINDEX=0, or cut to its first (1) or last (2) PATHCOUNT entries.
 * Each row shows a count and its share of all sessions. Tests compare rows, captions, status text
 * and each row's PATH drill-down filter, and check that cut paths stay with their report rather
 * than being added to the model. Each session in the fixture has its own client and starts on its
 * own day.
 */
#include "reports/PathReport.h"

#include "DrillDownRoundTrip.h"
#include "TableReportFixture.h"
#include "model/Path.h"
#include "reports/ReportRegistry.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

class PathReportTest : public test::TableReportFixture {
protected:
    // A, A, B and A, B share the path A > B; then A, B, C; C alone; a session of an image only (no page
    // or file: the empty path); and a page whose name holds a comma and mask characters.
    void SetUp() override {
        Session({{0, "/a.htm"}, {1, "/a.htm"}, {2, "/b.htm"}}, Client("192.0.2.1"), 40000);
        Session({{0, "/a.htm"}, {1, "/b.htm"}}, Client("192.0.2.2"), 40001);
        Session({{0, "/a.htm"}, {1, "/b.htm"}, {2, "/c.htm"}}, Client("192.0.2.3"), 40002);
        Session({{0, "/c.htm"}}, Client("192.0.2.4"), 40003);
        Session({{0, "/logo.gif"}}, Client("192.0.2.5"), 40004);
        Session({{0, "/x,y*[1].htm"}, {1, "/get.zip"}}, Client("192.0.2.6"), 40005);
        FinishSessions();
    }
};

// /a.htm, /a.htm, /b.htm collapses to /a.htm > /b.htm, so it shares a row with the second session:
// 2 of 6 sessions is 33.33%. In the PATH filter, entries are joined by ", ", a ',' in a name
// becomes '?', '*' becomes "[*]" and '[' becomes "[[]". ItemMatches ignores case and matches part
// of the text.
TEST_F(PathReportTest, WholePathsLeaveImmediateRepeatsOut) {
    const auto report = Compute<TPathReport>("PATHINDEX=0\r\nPATHCOUNT=1\r\nSORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"Path", "Count", "%"}));
    EXPECT_EQ(Lines(*report), (Strings{
                                  "/a.htm  > /b.htm\t2\t33.33%",
                                  "/a.htm  > /b.htm  > /c.htm\t1\t16.67%",
                                  "/c.htm\t1\t16.67%",
                                  "/x,y*[1].htm  > /get.zip\t1\t16.67%",
                                  "[ Not visited page or file ]\t1\t16.67%",
                              }));
    EXPECT_EQ(report->StatusText(), "Paths: 5    Sessions: 6");
    EXPECT_EQ(report->HelpContext(), 1490);
    EXPECT_EQ(report->InfoTip(1), "/a.htm\r/b.htm\r/c.htm");
    EXPECT_TRUE(report->ItemMatches(1, "B.HTM  > /C"));
    EXPECT_EQ(report->SelectionParams(1).Value("PATH"), "/a.htm, /b.htm, /c.htm");
    EXPECT_EQ(report->SelectionParams(3).Value("PATH"), "/x?y[*][[]1].htm, /get.zip");
    EXPECT_FALSE(report->DrillDownItems(0)[1].Visible) << "whole paths need no full paths";
}

// An entry row ends its filter with "*" and an exit row begins with "*". /a.htm starts three
// sessions, so its entry row is 3 of 6, or 50.00%. The empty path's row has an empty filter.
TEST_F(PathReportTest, EntryAndExitPagesDrillDownWithARunWhereTheVisitWentOn) {
    const struct {
        const char* params;
        Strings lines;
        Strings filters; // PATH of each row
    } cases[] = {
        {"PATHINDEX=1\r\nPATHCOUNT=1\r\nSORT=0",
         {"/a.htm\t3\t50.00%", "/c.htm\t1\t16.67%", "/x,y*[1].htm\t1\t16.67%",
          "[ Not visited page or file ]\t1\t16.67%"},
         {"/a.htm, *", "/c.htm, *", "/x?y[*][[]1].htm, *", ""}},
        {"PATHINDEX=2\r\nPATHCOUNT=1\r\nSORT=0",
         {"/b.htm\t2\t33.33%", "/c.htm\t2\t33.33%", "/get.zip\t1\t16.67%",
          "[ Not visited page or file ]\t1\t16.67%"},
         {"*, /b.htm", "*, /c.htm", "*, /get.zip", ""}},
        // Paths shorter than the count get no run.
        {"PATHINDEX=1\r\nPATHCOUNT=3\r\nSORT=0",
         {"/a.htm  > /b.htm\t2\t33.33%", "/a.htm  > /b.htm  > /c.htm\t1\t16.67%", "/c.htm\t1\t16.67%",
          "/x,y*[1].htm  > /get.zip\t1\t16.67%", "[ Not visited page or file ]\t1\t16.67%"},
         {"/a.htm, /b.htm", "/a.htm, /b.htm, /c.htm, *", "/c.htm", "/x?y[*][[]1].htm, /get.zip", ""}},
    };
    for (const auto& c : cases) {
        const auto report = Compute<TPathReport>(c.params);
        EXPECT_EQ(Lines(*report), c.lines) << c.params;
        Strings filters;
        for (int row = 0; row < report->RowCount(); ++row)
            filters.emplace_back(report->SelectionParams(row).Value("PATH"));
        EXPECT_EQ(filters, c.filters) << c.params;
        EXPECT_EQ(report->DrillDownItems(0), (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true},
                                                                          {"Full &Paths", 24, true, true},
                                                                          {"&Files", 7, true, true}}));
    }
}

TEST_F(PathReportTest, DrillingIntoARowShowsExactlyItsSessions) {
    // No path filter names the empty path: its row drills into every session.
    const std::set<std::string> unnamed{"[ Not visited page or file ]"};
    // Checks whole paths, entry and exit pages, and runs of two at either end.
    for (const char* params : {"PATHINDEX=0", "PATHINDEX=1\r\nPATHCOUNT=1", "PATHINDEX=2\r\nPATHCOUNT=1",
                               "PATHINDEX=1\r\nPATHCOUNT=2", "PATHINDEX=2\r\nPATHCOUNT=2"}) {
        SCOPED_TRACE(params);
        test::ExpectDrillDownsRoundTrip<TPathReport>(manager, *Compute<TPathReport>(params), false, unnamed);
    }
}

// Sorted by count, descending, /a.htm with 3 sessions comes first. Computing the exit report
// afterwards must neither grow the model's path list nor change the entry report's rows, even
// after UpdateResult.
TEST_F(PathReportTest, CutPathsLiveWithTheRowsOfTheirReport) {
    const auto entries = Compute<TPathReport>("PATHINDEX=1\r\nPATHCOUNT=1\r\nSORT=1\r\nSORTDIR=-1");
    const int modelPaths = model().Paths->Count();
    const auto exits = Compute<TPathReport>("PATHINDEX=2\r\nPATHCOUNT=1\r\nSORT=1\r\nSORTDIR=-1");
    EXPECT_EQ(model().Paths->Count(), modelPaths) << "cut paths stay out of the model";
    EXPECT_EQ(entries->CellText(0, 0), "/a.htm");
    EXPECT_EQ(entries->CellText(0, 1), "3");
    EXPECT_EQ(entries->ChartEntries().front().Label, "/a.htm");
    entries->UpdateResult();
    EXPECT_EQ(entries->CellText(0, 0), "/a.htm");
}

TEST_F(PathReportTest, EmptyModelGivesNoRows) {
    // A fresh model holds no sessions, so both whole and cut paths give zero rows.
    CurrentModel = std::make_unique<TQuarryModel>();
    manager.SetModel(CurrentModel.get());
    for (const char* params : {"PATHINDEX=0", "PATHINDEX=2\r\nPATHCOUNT=1"})
        EXPECT_EQ(Compute<TPathReport>(params)->StatusText(), "Paths: 0    Sessions: 0") << params;
}

TEST_F(PathReportTest, RegisteredUnderItsType) {
    TReportRegistry types;
    RegisterPathReport(types);
    // The report must be registered under the type name "Paths".
    EXPECT_TRUE(types.Names("Paths"));
}

} // namespace
} // namespace qfo
