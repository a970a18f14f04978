/*
 * Tests the report manager's per-tab history against a fake window, a fake registry and fake
 * reports. The fixture builds a model with one finished session and a registry of four report
 * types. Each test drives ShowReport, Back, Forward, GoBy, Refresh or SortActiveReport, then
 * inspects the history entries, the active report and what the fake window recorded: its call log,
 * freed reports, action updates and opened tabs. SkipNewTabOnce is static, so the fixture clears
 * it before and after every test. A last test, outside the fixture, checks ParamsDiffer on its
 * own.
 */
#include "reports/ReportManager.h"

#include "ReportFakes.h"
#include "reports/HitsOfSession.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::List;
using test::TFakeReport;
using test::TFakeWindow;

// A report tab over a small model whose one session the fake sessions report holds when its list says
// SINGLE.
class ReportHistory : public test::ModelFixture {
protected:
    ReportHistory() {
        // The two hits at offsets 0 and 30 form a single session. Its start value and client are
        // what HitsOfSessionParams turns into the SESSIONTIME and SESSIONCIP keys checked further
        // down.
        session = Session({{0, "/index.htm"}, {30, "/about.htm"}}, Client("192.0.2.7"), 40000.5);
        FinishSessions();
        registry = test::FakeRegistry({"Files", "Queries", "SessionReport", "LogItemsReport"}, session);
        window.TabRegistry = &registry;
        // The flag is shared by every manager and outlives a test, so a test that sets it must not
        // leak into the next one; the destructor clears it again for the same reason.
        TReportManager::SkipNewTabOnce = false;
    }
    ~ReportHistory() override { TReportManager::SkipNewTabOnce = false; }

    // Shows a report of type Files with the description and further lines.
    TParamList Show(std::string_view description, std::string_view more = "ROWS=10") {
        // The default ROWS=10 gives the fake report ten rows to select in. The list is returned
        // after ShowReport so a test can see whether ShowReport rewrote the caller's list.
        TParamList list = List("REPORTTYPE=Files\r\nREPORTINDEX=7\r\nREPORTDESC=" + std::string(description) +
                               "\r\n" + std::string(more));
        manager.ShowReport(list);
        return list;
    }
    // The cast holds only because the fake registry creates TFakeReport objects; calling it before
    // any report is shown dereferences a missing report.
    TFakeReport& Active() { return static_cast<TFakeReport&>(*manager.GetActiveReport()); }
    // Entries are read from index 0 (oldest) up to HistoryCount, so the result lists descriptions
    // in history order whatever the current position.
    std::vector<std::string> Descriptions() {
        std::vector<std::string> texts;
        for (int i = 0; i < manager.HistoryCount(); ++i)
            texts.emplace_back(manager.HistoryParams(i).Value("REPORTDESC"));
        return texts;
    }

    TSessionItem* session = nullptr;
    TFakeWindow window;
    TReportRegistry registry;
    // Members are built in declaration order, so window and registry exist before the manager is
    // constructed from them.
    TReportManager manager{window, registry, &model()};
};

TEST_F(ReportHistory, AListThatNamesNoReportChangesNothing) {
    Show("First");
    TReport* shown = manager.GetActiveReport();
    const std::vector<std::string> log = window.Log;
    const int actions = window.ActionUpdates;
    // Ctrl is held so the test also proves that an unknown type does not reach the new-tab path.
    window.Ctrl = true;
    // The empty type, the wrong case, a trailing blank and an unregistered name all miss the four
    // registered types, so the type match is exact.
    for (const char* type : {"", "files", "Files ", "Bookmarks"}) {
        TParamList list = List("REPORTDESC=Other\r\nREPORTTYPE=" + std::string(type));
        manager.ShowReport(list);
        EXPECT_EQ(manager.GetActiveReport(), shown) << type;
    }
    EXPECT_EQ(manager.HistoryCount(), 1);
    EXPECT_EQ(window.Log, log);
    EXPECT_EQ(window.ActionUpdates, actions);
    EXPECT_TRUE(window.Tabs.empty()) << "not even a new tab opens";
}

// Starting at C (index 2), the rows trace: back to 1, back to 0, back at 0 stays 0, forward to 1,
// by 1 to 2, forward at the last entry stays 2. By -3 from 2 would reach -1, so the move is
// ignored and the index stays 2 rather than clamping to 0. By -2 then lands on 0.
TEST_F(ReportHistory, BackAndForwardShowCachedReportsWithoutComputingThemAgain) {
    Show("A");
    Show("B");
    Show("C", "ROWS=3\r\nTESTVALUE=c");
    TReport* reports[] = {manager.HistoryReport(0), manager.HistoryReport(1), manager.HistoryReport(2)};
    const struct {
        const char* move;
        int delta;
        int index;
    } moves[] = {
        {"back", -1, 1},         {"back", -1, 0},  {"back from entry 0", -1, 0},
        {"forward", 1, 1},       {"by 1", 1, 2},   {"forward from the last entry", 1, 2},
        {"by -3 from 2", -3, 2}, {"by -2", -2, 0},
    };
    for (const auto& m : moves) {
        // Clearing the log before each move means the check after the loop sees only the last
        // move, GoBy(-2) back to A.
        window.Log.clear();
        if (m.delta == -1)
            manager.Back();
        else if (m.delta == 1)
            manager.Forward();
        else
            manager.GoBy(m.delta);
        EXPECT_EQ(manager.HistoryIndex(), m.index) << m.move;
        EXPECT_EQ(manager.GetActiveReport(), reports[m.index]) << m.move;
        EXPECT_EQ(manager.GetActiveReport()->Params, manager.HistoryParams(m.index)) << m.move;
    }
    // One computation each shows that every move reuses the cached report instead of recomputing
    // it.
    for (TReport* report : reports)
        EXPECT_EQ(static_cast<TFakeReport*>(report)->Computations, 1);
    EXPECT_EQ(window.Log, (std::vector<std::string>{"Files: hide", "Files: sign in", "shown A 7"}));
    EXPECT_FALSE(manager.CanGoBack());
    EXPECT_TRUE(manager.CanGoForward());
    manager.GoBy(2);
    // C was shown with TESTVALUE=c; the fake page writes values back in upper case during its
    // computation, and the cached report keeps that "C".
    EXPECT_EQ(Active().Params.Value("TESTVALUE"), "C") << "a cached report keeps what its pages wrote";
    EXPECT_EQ(Active().RowCount(), 3);
}

TEST_F(ReportHistory, ANewReportDropsAndFreesTheEntriesAhead) {
    Show("A");
    Show("B");
    Show("C");
    manager.Back();
    manager.Back();
    // Showing D while at entry 0 keeps A, drops B and C, and frees them in that order. D becomes
    // entry 1 with A as the previous report.
    Show("D");
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(manager.HistoryIndex(), 1);
    EXPECT_EQ(window.Freed, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(manager.GetPreviousReport(), manager.HistoryReport(0));
}

TEST_F(ReportHistory, TheSelectionIsStoredWhenANewReportOpensAndRestoredOnBack) {
    Show("A");
    window.ViewOf(manager.GetActiveReport()).Selected = 4;
    window.ViewOf(manager.GetActiveReport()).Top = 2;
    Show("B");
    // The position is written into the history entry of the report being left, not into the
    // report's own Params, so the entry alone can restore it later.
    EXPECT_EQ(manager.HistoryParams(0).Value("SELECTEDITEM"), "4");
    EXPECT_EQ(manager.HistoryParams(0).Value("LISTSCROLLPOS"), "2");
    EXPECT_FALSE(manager.HistoryReport(0)->Params.Has("SELECTEDITEM"))
        << "the report's own list is not touched";

    window.Log.clear();
    manager.Back();
    // After the report is shown again, the stored selection is applied first, then the top row,
    // then the list is focused.
    EXPECT_EQ(window.Log, (std::vector<std::string>{"Files: hide", "Files: sign in", "shown A 7",
                                                    "Files: select 4", "Files: top 2", "Files: focus list"}));

    // Leaving entry 0 by a move stores nothing; leaving it by a new report without a selection removes it.
    window.ViewOf(manager.GetActiveReport()).Selected = 6;
    // The move away from entry 0 must not overwrite the stored 4 with the current selection of 6.
    manager.Forward();
    EXPECT_EQ(manager.HistoryParams(0).Value("SELECTEDITEM"), "4");
    manager.Back();
    // -1 means nothing is selected, so opening C removes both keys from entry 0 instead of storing
    // -1.
    window.ViewOf(manager.GetActiveReport()).Selected = -1;
    Show("C");
    EXPECT_FALSE(manager.HistoryParams(0).Has("SELECTEDITEM"));
    EXPECT_FALSE(manager.HistoryParams(0).Has("LISTSCROLLPOS"));
}

TEST_F(ReportHistory, HistoryCaptionsAreTheNearestTenEachWay) {
    for (int i = 0; i < 15; ++i)
        Show("R" + std::to_string(i));
    // From index 14 this lands on R12. The back list runs nearest first and stops after ten (R11
    // to R2); only R13 and R14 lie ahead.
    manager.GoBy(-2);
    EXPECT_EQ(manager.GetHistoryDescriptions(true),
              (std::vector<std::string>{"R11", "R10", "R9", "R8", "R7", "R6", "R5", "R4", "R3", "R2"}));
    EXPECT_EQ(manager.GetHistoryDescriptions(false), (std::vector<std::string>{"R13", "R14"}));
    // Index 0 has nothing behind it, so the back list is empty.
    manager.GoBy(-12);
    EXPECT_TRUE(manager.GetHistoryDescriptions(true).empty());
}

TEST_F(ReportHistory, ASessionsReportOfOneSessionShowsItsHitsInstead) {
    Show("Files");
    TReport* files = manager.GetActiveReport();
    TParamList list = List("REPORTTYPE=SessionReport\r\nREPORTINDEX=40\r\nREPORTDESC=Sessions\r\nSINGLE=1");
    // SINGLE=1 asks for a sessions report of the fixture's one session, which the manager replaces
    // with the hits of that session.
    manager.ShowReport(list);

    const TParamList hits = HitsOfSessionParams(*session);
    // ShowReport overwrote the caller's list, so comparing it with a freshly built hits list
    // proves the substitution happened.
    EXPECT_EQ(list, hits) << "the caller's list becomes the hits report's";
    EXPECT_EQ(Active().Params.Value("REPORTTYPE"), "LogItemsReport");
    EXPECT_EQ(Active().Params.Value("REPORTDESC"), "Hits of session");
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Files", "Hits of session"}));
    EXPECT_EQ(window.Freed, std::vector<std::string>{"Sessions"})
        << "the sessions report never enters the history";
    EXPECT_EQ(manager.GetPreviousReport(), files);
    // The log line shows the hits report's own REPORTINDEX of 41, not the 40 of the list that was
    // passed in.
    EXPECT_EQ(window.Log.back(), "shown Hits of session 41");

    // From the hits report a sessions report shows even a single session.
    list = List("REPORTTYPE=SessionReport\r\nREPORTINDEX=40\r\nREPORTDESC=Sessions\r\nSINGLE=1");
    // The active report is now the hits report, and the test expects no substitution from there;
    // the sessions report becomes the third entry.
    manager.ShowReport(list);
    EXPECT_EQ(Active().Params.Value("REPORTTYPE"), "SessionReport");
    EXPECT_EQ(manager.HistoryCount(), 3);

    // A sessions report of several sessions stays.
    manager.GoBy(-2);
    // GoBy(-2) returned to Files; a list without SINGLE is shown as the sessions report it names.
    list = List("REPORTTYPE=SessionReport\r\nREPORTDESC=All sessions");
    manager.ShowReport(list);
    EXPECT_EQ(Active().GetDescription(), "All sessions");
}

// The expected key sets depend on the session's source: a session from a client yields SESSIONCIP,
// one from a host yields SESSIONHOST. Both come with REPORTINDEX 41 and ascending sort on column
// 0.
TEST_F(ReportHistory, TheHitsOfASessionAreNamedByStartAndClient) {
    const struct {
        TSessionItem* session;
        const char* text;
    } cases[] = {
        {session, "REPORTTYPE=LogItemsReport\r\nREPORTINDEX=41\r\nREPORTDESC=Hits of "
                  "session\r\nSESSIONTIME=09-7-6 12:0:0\r\n"
                  "SESSIONCIP=192.0.2.7\r\nSORT=0\r\nSORTDIR=1"},
        {Session({{0}}, model().Domains->FindOrAddHost("proxy.example"), 40000),
         "REPORTTYPE=LogItemsReport\r\nREPORTINDEX=41\r\nREPORTDESC=Hits of session\r\nSESSIONTIME=09-7-6\r\n"
         "SESSIONHOST=proxy.example\r\nSORT=0\r\nSORTDIR=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitsOfSessionParams(*c.session).Text(), c.text);
}

TEST_F(ReportHistory, AFailedComputationLeavesTheReportOnShowAndTheHistory) {
    Show("A");
    Show("B");
    Show("C");
    // At A with B and C ahead, a failed show must not cut the entries ahead the way a successful
    // one does.
    manager.GoBy(-2);
    window.ViewOf(manager.GetActiveReport()).Selected = 3;
    window.Log.clear();
    const int actions = window.ActionUpdates;

    // FAIL=1 makes the fake report throw during its computation, and the exception reaches the
    // caller of ShowReport.
    EXPECT_THROW(Show("Broken", "FAIL=1"), std::runtime_error);
    EXPECT_EQ(manager.GetActiveReport(), manager.HistoryReport(0));
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"A", "B", "C"})) << "the entries ahead stay";
    EXPECT_EQ(manager.HistoryIndex(), 0);
    EXPECT_FALSE(manager.HistoryParams(0).Has("SELECTEDITEM"));
    EXPECT_EQ(window.Freed.size(), 1u) << "the failed report goes";
    // The failed report's view is hidden, signed in, and bracketed by begin and end update while
    // it computes. A's view is then hidden and signed in again, with no shown line for either
    // report.
    EXPECT_EQ(window.Log, (std::vector<std::string>{"Files: hide", "Files: sign in", "Files: begin update",
                                                    "Files: end update", "Files: hide", "Files: sign in"}));
    EXPECT_EQ(window.ActionUpdates, actions);
    manager.Forward();
    EXPECT_EQ(Active().GetDescription(), "B");
}

TEST_F(ReportHistory, RefreshComputesInPlaceAndTheEntryFollowsThePages) {
    Show("A", "TESTVALUE=abc");
    EXPECT_EQ(manager.HistoryParams(0).Value("TESTVALUE"), "ABC");
    // The page's value is changed directly, so Refresh must read it from the page and not from the
    // stored entry.
    static_cast<test::TTestPage&>(*Active().GetParameterFrame().Pages()[0]).Value = "xyz";
    manager.Refresh();
    EXPECT_EQ(Active().Computations, 2);
    // Recomputing in place updates the same entry to the page's upper-cased value and adds no new
    // entry.
    EXPECT_EQ(manager.HistoryParams(0).Value("TESTVALUE"), "XYZ");
    EXPECT_EQ(manager.HistoryCount(), 1);

    const TParamList entry = manager.HistoryParams(0);
    Active().Params.SetValue("FAIL", "1");
    const int actions = window.ActionUpdates;
    // After a failed refresh the manager is no longer busy and the entry keeps its earlier
    // parameters. Action updates grow by exactly one.
    EXPECT_THROW(manager.Refresh(), std::runtime_error);
    EXPECT_FALSE(manager.Busy());
    EXPECT_EQ(manager.HistoryParams(0), entry);
    EXPECT_EQ(window.ActionUpdates, actions + 1);
}

TEST_F(ReportHistory, AColumnClickSortsTheReportAndTheEntry) {
    Show("A", "ROWS=3\r\nSORT=0\r\nSORTDIR=1");
    // Clicking column 1 while column 0 sorts ascending moves to column 1 descending (see
    // SortAfterColumnClick). This recomputes the report and writes SORT and SORTDIR into the
    // entry.
    manager.SortActiveReport(1);
    EXPECT_EQ(Active().Computations, 2);
    EXPECT_EQ(manager.HistoryParams(0).Value("SORT"), "1");
    EXPECT_EQ(manager.HistoryParams(0).Value("SORTDIR"), "-1");
    // A second click on the same column turns the direction back to ascending.
    manager.SortActiveReport(1);
    EXPECT_EQ(manager.HistoryParams(0).Value("SORTDIR"), "1");
}

TEST_F(ReportHistory, CommandsWhileAReportComputesLeaveItAndTheHistoryAlone) {
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"show", [&] { Show("Other"); }},
        {"back", [&] { manager.Back(); }},
        {"refresh", [&] { manager.Refresh(); }},
        {"sort", [&] { manager.SortActiveReport(1); }},
    };
    // Each command runs from the progress sink's WhileAside hook, so it fires while B is
    // computing. B must come out unchanged: computed once, still sorted by column 0, and the last
    // entry in the history.
    for (const auto& [command, run] : commands) {
        Show("A");
        window.Sink.WhileAside = run;
        Show("B", "ROWS=4");
        window.Sink.WhileAside = nullptr;
        EXPECT_EQ(Active().GetDescription(), "B") << command;
        EXPECT_EQ(Active().Computations, 1) << command;
        EXPECT_EQ(Active().SortColumn, 0) << command;
        EXPECT_EQ(manager.HistoryParams(manager.HistoryIndex()).Value("REPORTDESC"), "B") << command;
        EXPECT_EQ(manager.HistoryIndex(), manager.HistoryCount() - 1) << command;
        // Once the computation has ended, the commands act again.
        manager.SortActiveReport(1);
        EXPECT_EQ(Active().SortColumn, 1) << command;
    }
}

TEST_F(ReportHistory, CtrlOrAMiddleClickOpensOneNewTab) {
    Show("A");
    TReport* first = manager.GetActiveReport();
    window.Ctrl = true;
    // With Ctrl held, B goes to a new tab whose history holds only B; this tab keeps A and one
    // entry. The flag stays false because nothing set it.
    Show("B");
    ASSERT_EQ(window.Tabs.size(), 1u);
    EXPECT_EQ(manager.GetActiveReport(), first) << "the tab that was active keeps its report";
    EXPECT_EQ(manager.HistoryCount(), 1);
    EXPECT_EQ(window.Tabs[0]->HistoryCount(), 1);
    EXPECT_FALSE(TReportManager::SkipNewTabOnce);

    window.Ctrl = false;
    window.MiddleClicked = true;
    // The middle click opens the second tab and is cleared, so D shows in this tab again.
    Show("C");
    EXPECT_EQ(window.Tabs.size(), 2u);
    EXPECT_FALSE(window.MiddleClicked);
    Show("D");
    EXPECT_EQ(window.Tabs.size(), 2u) << "the middle click opens one tab only";

    // The window opened a tab itself for this list.
    window.Ctrl = true;
    // With SkipNewTabOnce set, Ctrl is ignored for one list, so E lands in this tab after A and D.
    TReportManager::SkipNewTabOnce = true;
    Show("E");
    EXPECT_EQ(window.Tabs.size(), 2u);
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"A", "D", "E"}));
}

// The rows show that ParamsDiffer ignores the order of keys but not extra keys on either side. It
// also compares values and treats names case-sensitively, and two empty lists do not differ.
TEST(ReportManager, ParamsDifferComparesEveryNameBothWays) {
    const struct {
        const char* a;
        const char* b;
        bool differ;
    } cases[] = {
        {"A=1\r\nB=2", "B=2\r\nA=1", false},
        {"A=1", "A=1\r\nB=2", true},
        {"A=1\r\nB=2", "A=1", true},
        {"A=1", "A=2", true},
        {"A=1", "a=1", true},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TReportManager::ParamsDiffer(List(c.a), List(c.b)), c.differ) << c.a << " / " << c.b;
}

} // namespace
} // namespace qfo
