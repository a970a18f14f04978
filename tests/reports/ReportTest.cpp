/*
 * Tests the TReport base through a TFakeReport signed into a view made by the fake window. The
 * checks cover merging in SetParams and whether it computes, the header shown for a node, parsing
 * of the sort keys, reading and restoring the selection, progress and list-update bracketing, and
 * rollback when a computation throws. The fixture's manager is given no model.
 */
#include "reports/Report.h"

#include "ReportFakes.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::List;
using test::TFakeReport;
using test::TFakeWindow;

class ReportBase : public ::testing::Test {
protected:
    // A report with a list frame (or a frame without a list for "Plain").
    std::unique_ptr<TFakeReport> MakeReport(std::string_view type = "Files") {
        auto report = std::make_unique<TFakeReport>(manager);
        report->SignInFrame(window.CreateReportView(type, *report));
        // Clearing the log after sign-in leaves only the calls made by the test itself.
        window.Log.clear();
        return report;
    }

    TFakeWindow window;
    TReportRegistry registry;
    TReportManager manager{window, registry, nullptr};
};

TEST_F(ReportBase, SetParamsMergesLoadsThePagesAndComputesUnlessAskedNot) {
    auto report = MakeReport();
    // With false the call computes: one computation, four rows, and TESTVALUE written back
    // upper-cased by the page.
    report->SetParams(List("REPORTDESC=Pages\r\nSORT=1\r\nTESTVALUE=abc\r\nROWS=4"), false);
    EXPECT_EQ(report->Computations, 1);
    EXPECT_EQ(report->Params.Value("TESTVALUE"), "ABC") << "the computation writes the pages back";
    EXPECT_EQ(report->RowCount(), 4);

    // With true nothing is computed. "SORT= " and "ROWS=" remove their keys, TESTVALUE is replaced
    // with the lower-case value, VALUE is added, and the page is loaded with "def".
    report->SetParams(List("SORT= \r\nVALUE=x\r\nROWS=\r\nTESTVALUE=def"), true);
    EXPECT_EQ(report->Computations, 1);
    EXPECT_EQ(report->Params.Text(), "REPORTDESC=Pages\r\nTESTVALUE=def\r\nVALUE=x");
    EXPECT_EQ(static_cast<test::TTestPage&>(*report->GetParameterFrame().Pages()[0]).Value, "def");
    report->SetDescription("Renamed");
    EXPECT_EQ(report->GetDescription(), "Renamed");
}

TEST_F(ReportBase, HeaderShowsTheNodeImageTheCaptionAndTheHelpPane) {
    window.HelpTexts = {{7, "Files help"}};
    auto report = MakeReport();
    const struct {
        const char* params;
        bool showInfo;
        TReportHeader header;
    } cases[] = {
        {"REPORTINDEX=7\r\nREPORTDESC=All files", true, {107, "All files", "Files help", true}},
        {"REPORTINDEX=7\r\nREPORTDESC=All files", false, {107, "All files", "Files help", false}},
        {"REPORTINDEX=6\r\nREPORTDESC=Group", true, {106, "Group", "", false}}, // no help text: no pane
        {"REPORTINDEX=99", true, {-1, "", "", false}},                          // no such node
        {"REPORTINDEX=seven", true, {-1, "", "", false}},                       // not a number
    };
    for (const auto& c : cases) {
        window.ShowInfo = c.showInfo;
        // Clearing first keeps the previous case's REPORTDESC from carrying over, which is why
        // index 99 shows an empty caption.
        report->Params.Clear();
        report->SetParams(List(c.params), true);
        EXPECT_EQ(window.ViewOf(report.get()).Header, c.header) << c.params;
    }
}

TEST_F(ReportBase, SortKeysTakeTheirDefaultsWhenAbsentOrBad) {
    const struct {
        const char* params;
        int column, direction;
    } cases[] = {
        {"SORTDIR=-1", 1, -1},
        {"", 1, 1},       // no SORTDIR sorts ascending
        {"SORT= ", 0, 1}, // one blank removes the key
        {"SORT=", 0, 1},  // so does an empty value
        {"SORT=x\r\nSORTDIR=down", 0, 1},
        {"SORT=2\r\nSORTDIR=5", 0, 1}, // no third column; a direction is 1 or -1
        {"SORT=-1\r\nSORTDIR=-1", 0, -1},
    };
    for (const auto& c : cases) {
        auto report = MakeReport();
        // Every case starts from SORT=1 on three rows. The new list is merged over that, so a
        // missing key keeps column 1 and a removed or bad one falls back to column 0, ascending.
        report->Params = List("SORT=1\r\nROWS=3");
        report->SetParams(List(c.params), false);
        EXPECT_EQ(report->SortColumn, c.column) << c.params;
        EXPECT_EQ(report->SortDirection, c.direction) << c.params;
        EXPECT_EQ(window.Log.back(), "Files: end update") << c.params;
        // The chosen sort must be passed to the view between begin and end update, whatever the
        // parsed values are.
        EXPECT_NE(std::find(window.Log.begin(), window.Log.end(),
                            "Files: sort " + std::to_string(c.column) + " " + std::to_string(c.direction)),
                  window.Log.end())
            << c.params;
    }
}

TEST_F(ReportBase, SelectionIsReadAndRestoredOnlyWithinTheList) {
    auto plain = MakeReport("Plain");
    plain->SetParams(List("ROWS=10"), false);
    int selected = 5;
    int top = 5;
    plain->GetSelection(selected, top);
    EXPECT_EQ(selected, -1) << "a frame without a list has no selection";
    EXPECT_EQ(top, 0);

    auto report = MakeReport();
    report->GetSelection(selected, top);
    EXPECT_EQ(selected, -1) << "an empty list has no selection";
    report->SetParams(List("ROWS=10"), false);
    window.ViewOf(report.get()).Selected = 4;
    window.ViewOf(report.get()).Top = 2;
    report->GetSelection(selected, top);
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(top, 2);

    // With ten rows, selections 12, 10 and -1 restore nothing. Top 40 lies past the rows and is
    // skipped while the selection still applies; top 7 is applied between select and focus.
    const struct {
        int selected, top;
        std::vector<std::string> calls;
    } cases[] = {
        {12, 5, {}},
        {10, 0, {}},
        {-1, 0, {}},
        {3, 40, {"Files: select 3", "Files: focus list"}},
        {3, 7, {"Files: select 3", "Files: top 7", "Files: focus list"}},
    };
    for (const auto& c : cases) {
        window.Log.clear();
        report->RestoreSelection(c.selected, c.top);
        EXPECT_EQ(window.Log, c.calls) << c.selected << " " << c.top;
    }
}

TEST_F(ReportBase, ProgressIsShownUnlessAnExportRunsAndListUpdatesAreSuspendedEitherWay) {
    auto report = MakeReport();
    report->SetParams(List("ROWS=1"), false);
    // The sink logs the begin caption with max=1 and one end, around the update bracketing.
    EXPECT_EQ(window.Sink.Calls, (std::vector<std::string>{"begin Generating report... max=1", "end"}));
    EXPECT_EQ(window.Log,
              (std::vector<std::string>{"Files: begin update", "Files: sort 0 1", "Files: end update"}));

    window.Sink.Calls.clear();
    window.Log.clear();
    // While exporting, no progress reaches the sink, even with an extra StepProgress, yet the list
    // updates are still suspended and resumed.
    window.Exporting = true;
    report->SetParams(List("ROWS=2"), false);
    report->StepProgress();
    EXPECT_TRUE(window.Sink.Calls.empty());
    EXPECT_EQ(window.Log,
              (std::vector<std::string>{"Files: begin update", "Files: sort 0 1", "Files: end update"}));
}

TEST_F(ReportBase, AFailedComputationPutsTheParametersBackAndEndsTheProgress) {
    auto report = MakeReport();
    report->SetParams(List("REPORTDESC=Before\r\nROWS=3\r\nTESTVALUE=old"), false);
    window.Sink.Calls.clear();
    // FAIL=1 throws in the computation. The report must restore the earlier parameters (already
    // upper-cased by the first computation), the page value and the header caption, end the
    // progress, and close the update bracket.
    EXPECT_THROW(report->SetParams(List("REPORTDESC=After\r\nFAIL=1\r\nTESTVALUE=new"), false),
                 std::runtime_error);
    EXPECT_EQ(report->Params.Text(), "REPORTDESC=Before\r\nROWS=3\r\nTESTVALUE=OLD");
    EXPECT_EQ(static_cast<test::TTestPage&>(*report->GetParameterFrame().Pages()[0]).Value, "OLD");
    EXPECT_EQ(window.ViewOf(report.get()).Header.Caption, "Before");
    EXPECT_EQ(window.Sink.Calls, (std::vector<std::string>{"begin Generating report... max=1", "end"}));
    EXPECT_EQ(window.Log.back(), "Files: end update");
    EXPECT_EQ(report->RowCount(), 3) << "the results on show stay";
}

} // namespace
} // namespace qfo
