/*
 * Tests the session report and the hits report over three sessions from two clients, one of which
 * reached a goal: their captions, cells, status text, column sorts, searches, drill-down
 * parameters, the hits of one session and the details of a session with their links. Each test
 * computes a report through Compute from a parameter text of CRLF-separated NAME=VALUE lines and
 * flattens it with Lines or Captions. ShowImageLogs is a value in the shared registry that one
 * test turns off, so the fixture's destructor turns it back on.
 */
#include "TableReportFixture.h"
#include "model/RegistryCenter.h"
#include "reports/FileReport.h"
#include "reports/Goals.h"
#include "reports/HitsOfSession.h"
#include "reports/LogItemsReport.h"
#include "reports/SessionDetails.h"
#include "reports/SessionReport.h"
#include "support/LocaleScope.h"

#include <gtest/gtest.h>
#include <set>

namespace qfo::test {
namespace {

class SessionAndHitReportsTest : public TableReportFixture {
protected:
    SessionAndHitReportsTest() {
        // The goal is reached by visiting /buy.htm; the model keeps a pointer to this member list,
        // so it must live as long as the fixture.
        goals.Add(std::make_unique<TGoalItem>("Bought", "VISITEDFILE=/buy.htm"));
        model().Goals = &goals;
        TRefererItem* search = Referer("http://search.example/q?x=1");
        // Sessions of two clients over two years; the middle one reached the goal.
        early = Session({{0, "/a.htm", 2048, 0, search}, {90, "/b.gif", 100}}, Client("192.0.2.7"), 39000.5);
        middle = Session({{0, "/buy.htm", 10}, {0, "/get.zip", 10}, {0, "/c.gif", 10}}, Client("192.0.2.20"),
                         39500);
        // One flag for the one goal, set by hand on the middle session, gives it "Yes" in the
        // Bought column.
        middle->GoalFlags.resize(1);
        middle->GoalFlags.Set(0, true);
        late = Session({{0, "/a.htm", 300}}, Client("192.0.2.7"), 40100.25);
        FinishSessions();
    }
    // Restores the value that AllHitsInTimeOrderKindsAndMissingSessions sets to false, so later
    // tests see image hits.
    ~SessionAndHitReportsTest() override { GetRegistryCenter().Values().SetValue("ShowImageLogs", true); }

    TLocaleScope locale;
    TGoalList goals;
    TSessionItem* early = nullptr;
    TSessionItem* middle = nullptr;
    TSessionItem* late = nullptr;
};

TEST_F(SessionAndHitReportsTest, SessionRowsCellsAndOrders) {
    const auto report = Compute<TSessionReport>("REPORTTYPE=SessionReport\r\nSORT=0\r\nSORTDIR=1");
    EXPECT_EQ(Captions(*report),
              (std::vector<std::string>{"Date and time", "Host", "Cookie ID", "Hits", "Pages", "Bandwidth",
                                        "Country", "Referrer", "Bought"}));
    // The first session has 2048 + 100 = 2148 B, shown "2.1 KB", and one page besides its .gif;
    // the middle one has 3 × 10 B = 30 B. Sessions with no referrer show "[ Unknown ]".
    EXPECT_EQ(Lines(*report),
              (std::vector<std::string>{
                  "10 10 2006 12:00:00\t192.0.2.7\t-\t2\t1\t2.1 KB\t\thttp://search.example/q?x=1\t",
                  "22 02 2008\t192.0.2.20\t-\t3\t1\t30 B\t\t[ Unknown ]\tYes",
                  "14 10 2009 06:00:00\t192.0.2.7\t-\t1\t1\t300 B\t\t[ Unknown ]\t"}));
    EXPECT_EQ(report->StatusText(), "Sessions: 3");
    // Column 3 descending orders by hits 3, 2, 1; column 5 ascending by bandwidth 30 B, 300 B,
    // 2148 B; column 8 puts the goal last, the two others in time order.
    const struct {
        const char* sort;
        std::vector<TSessionItem*> order;
    } cases[] = {
        {"SORT=0\r\nSORTDIR=-1", {late, middle, early}},
        {"SORT=3\r\nSORTDIR=-1", {middle, early, late}},
        {"SORT=5\r\nSORTDIR=1", {middle, late, early}},
        // Sessions that reached the goal come last when ascending.
        {"SORT=8\r\nSORTDIR=1", {early, late, middle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        const auto sorted = Compute<TSessionReport>(c.sort);
        std::vector<TSessionItem*> order;
        for (int row = 0; row < sorted->RowCount(); ++row)
            order.push_back(sorted->Session(row));
        EXPECT_EQ(order, c.order);
    }
    // The referrer of row 0 is found although the searched text differs in case.
    EXPECT_EQ(FindRow(*report, "SEARCH.example", -1, false, false), 0);
    EXPECT_EQ(FindRow(*report, "192.0.2.20", 0, true, false), 1);
    EXPECT_EQ(FindRow(*report, "Yes", -1, false, false), -1) << "goal cells are not searched";
}

TEST_F(SessionAndHitReportsTest, SessionDrillDownsAndTheSingleSession) {
    const auto report = Compute<TSessionReport>("REPORTTYPE=SessionReport\r\nDATEFILTERTYPE=all");
    EXPECT_EQ(report->SingleSession(), nullptr);
    // The hits drill-down names the session by its client address in SESSIONCIP.
    EXPECT_EQ(report->HitsParams(0).Value("SESSIONCIP"), "192.0.2.7");
    const TParamList host = report->SessionsFromParams(0, TSessionsFrom::Host, true);
    EXPECT_EQ(host.Value("VISITORIP"), "192.0.2.7");
    EXPECT_EQ(host.Value("DATEFILTERTYPE"), "all") << "the current parameters stay";
    EXPECT_EQ(host.Value("REPORTINDEX"), "40");
    // With false the current parameters are not carried over.
    const TParamList referer = report->SessionsFromParams(0, TSessionsFrom::Referer, false);
    EXPECT_FALSE(referer.Has("DATEFILTERTYPE"));
    // The referrer is quoted and its "?" put in a set, as SelectionTerm does, so it matches that
    // referrer exactly.
    EXPECT_EQ(referer.Value("REFERER"), "\"http://search.example/q[?]x=1\"");
    // Only the first session has a referrer to go to.
    EXPECT_TRUE(report->CanGoToReferer(0));
    EXPECT_FALSE(report->CanGoToReferer(1));

    // Drilling into the host shows exactly that client's sessions.
    const auto drilled = Compute<TSessionReport>(host.Text());
    ASSERT_EQ(drilled->RowCount(), 2);
    EXPECT_EQ(drilled->Session(0), early);
    EXPECT_EQ(drilled->Session(1), late);
    const auto one = Compute<TSessionReport>(referer.Text());
    EXPECT_EQ(one->SingleSession(), early);
}

// The middle session's hits all start at offset 0, so only the kind orders them; the image is
// indented by four spaces.
TEST_F(SessionAndHitReportsTest, HitsOfOneSessionShowOffsetsAndIndents) {
    const auto report = Compute<TLogItemsReport>(HitsOfSessionParams(*middle).Text());
    ASSERT_EQ(report->DescribedSession(), middle);
    // At equal times pages come first, then files, then the rest; only the first row shows its date.
    EXPECT_EQ(Lines(*report),
              (std::vector<std::string>{"22 02 2008\t192.0.2.20\t/buy.htm\t\t0\t10 B\tGET\t[ Unknown ]",
                                        "\t192.0.2.20\t/get.zip\t\t0\t10 B\tGET\t[ Unknown ]",
                                        "\t192.0.2.20\t    /c.gif\t\t0\t10 B\tGET\t[ Unknown ]"}));
    EXPECT_EQ(report->StatusText(), "Hits: 3");

    const auto first = Compute<TLogItemsReport>(HitsOfSessionParams(*early).Text());
    // The early session's second hit, 90 s after its start, shows as the offset "+ 00:01:30".
    EXPECT_EQ(first->CellText(1, 0), "  + 00:01:30");
    EXPECT_EQ(first->SessionsFromHostParams(1).Value("VISITORIP"), "192.0.2.7");
}

TEST_F(SessionAndHitReportsTest, AllHitsInTimeOrderKindsAndMissingSessions) {
    // All sessions give 2 + 3 + 1 = 6 hits.
    const auto all = Compute<TLogItemsReport>("REPORTTYPE=LogItemsReport\r\nSORT=0\r\nSORTDIR=1");
    EXPECT_EQ(all->DescribedSession(), nullptr);
    ASSERT_EQ(all->RowCount(), 6);
    // In time order the second hit shows its own time, 12:00:00 plus 90 s.
    EXPECT_EQ(all->CellText(1, 0), "10 10 2006 12:01:30") << "all hits in time order show their times";
    const auto byStatus = Compute<TLogItemsReport>("SORT=4\r\nSORTDIR=1");
    EXPECT_EQ(byStatus->CellText(1, 0), "  + 00:01:30") << "another order shows offsets";
    EXPECT_EQ(byStatus->SessionParams(5).Value("SESSIONCIP"), "192.0.2.7");

    // A start time matched by no session gives an empty report with no described session.
    const auto gone = Compute<TLogItemsReport>("SESSIONTIME=01-1-1 10:00:00\r\nSESSIONCIP=192.0.2.7");
    EXPECT_EQ(gone->RowCount(), 0);
    EXPECT_EQ(gone->DescribedSession(), nullptr);
    const auto unreadable = Compute<TLogItemsReport>("SESSIONTIME=yesterday\r\nSESSIONCIP=192.0.2.7");
    EXPECT_EQ(unreadable->RowCount(), 6) << "a start time that cannot be read lists all hits";

    // Without image hits the two .gif rows go, 6 - 2 = 4 left, and the first row is a page.
    GetRegistryCenter().Values().SetValue("ShowImageLogs", false);
    const auto noImages = Compute<TLogItemsReport>("SORT=0");
    EXPECT_EQ(noImages->RowCount(), 4);
    EXPECT_EQ(HitKindOf(noImages->Hit(0)), THitKind::Pages);
}

// A column click sorts the rows on show; they must come out as a computation in that order gives them,
// ties included, whatever order the rows were in before.
TEST_F(SessionAndHitReportsTest, AColumnSortOfTheShownRowsOrdersThemAsAComputationWould) {
    // Every chain starts from the time order reversed, so that rows that tie keep the order of the choice
    // rather than of the list before.
    const std::vector<std::string> sorts = {"SORT=0\r\nSORTDIR=-1", "SORT=4\r\nSORTDIR=1",
                                            "SORT=3\r\nSORTDIR=-1", "SORT=6\r\nSORTDIR=1",
                                            "SORT=1\r\nSORTDIR=-1", "SORT=0\r\nSORTDIR=1"};
    // One report is computed in time order and then re-sorted through every sort in turn; after
    // each, its SORT parameter and its lines must equal those of a report computed afresh with
    // that sort.
    const auto checkChain = [&](auto computed, const char* type) {
        SCOPED_TRACE(type);
        const auto report = computed("SORT=0\r\nSORTDIR=1");
        for (const std::string& sort : sorts) {
            SCOPED_TRACE(sort);
            report->SetSort(List(sort));
            EXPECT_EQ(report->Params.Value("SORT"), List(sort).Value("SORT"));
            EXPECT_EQ(Lines(*report), Lines(*computed(sort)));
        }
    };
    checkChain([this](const std::string& sort) { return Compute<TLogItemsReport>(sort); }, "hits");
    checkChain([this](const std::string& sort) { return Compute<TSessionReport>(sort); }, "sessions");
    // The files report carries VALUE=All files in both the chain and each fresh computation, so
    // the two list the same rows.
    checkChain([this](const std::string& sort) { return Compute<TFileReport>("VALUE=All files\r\n" + sort); },
               "files");
}

// No sessions of its own: the test adds two whose referrers differ only where one has "*" and the
// other "xx", which an unquoted "*" would match alike.
class SessionDrillDownTest : public TableReportFixture {};

TEST_F(SessionDrillDownTest, ReferrersWithMaskCharactersAndQuotesDrillToTheirOwnSessions) {
    TSessionItem* odd =
        Session({{0, "/a.htm", 1, 0, Referer("http://x.example/?a=\"b\"*[c]|d")}}, Client("192.0.2.1"));
    TSessionItem* near =
        Session({{0, "/a.htm", 1, 0, Referer("http://x.example/?a=\"b\"xx[c]|d")}}, Client("192.0.2.2"));
    FinishSessions();
    const auto all = Compute<TSessionReport>("REPORTTYPE=SessionReport");
    ASSERT_EQ(all->RowCount(), 2);
    // Each row's referrer drill-down must find its own session and no other.
    for (int row = 0; row < 2; ++row) {
        const auto drilled =
            Compute<TSessionReport>(all->SessionsFromParams(row, TSessionsFrom::Referer, true).Text());
        EXPECT_EQ(drilled->SingleSession(), all->Session(row));
    }
    // The two rows hold the two sessions, in whatever order the report gives them.
    EXPECT_EQ((std::set<TSessionItem*>{all->Session(0), all->Session(1)}),
              (std::set<TSessionItem*>{odd, near}));
}

TEST_F(SessionAndHitReportsTest, DetailsOfOneSessionAndTheirLinks) {
    const TSessionDetails details = DescribeSession(model(), *early);
    EXPECT_EQ(details.IP, "192.0.2.7");
    EXPECT_EQ(details.Hits, "2");
    EXPECT_EQ(details.Pages, "1");
    EXPECT_EQ(details.Referer, "http://search.example/q?x=1");
    EXPECT_EQ(details.Phrase, "N/A");
    EXPECT_EQ(details.RawUserAgent, "Mozilla/5.0");
    // The session lasts 90 s, shown as 1 minute and 30 seconds.
    EXPECT_EQ(details.Time, "1 minutes and 30 seconds");

    const TParamList current = TParamList::FromText("REPORTTYPE=LogItemsReport\r\nDATEFILTERTYPE=all");
    // The early session's phrase is "N/A", and that link gives empty parameters.
    EXPECT_TRUE(DetailLinkParams(current, *early, details, TDetailLink::Phrase).Lines().empty())
        << "a missing phrase opens nothing";
    // The user-agent link opens a session report that keeps the current date filter and quotes the
    // agent.
    const TParamList agent = DetailLinkParams(current, *early, details, TDetailLink::RawUserAgent);
    EXPECT_EQ(agent.Value("REPORTTYPE"), "SessionReport");
    EXPECT_EQ(agent.Value("DATEFILTERTYPE"), "all");
    EXPECT_EQ(agent.Value("VISITORRAWUSERAGENT"), "\"Mozilla/5.0\"");
    // The referrer link drills down to the early session alone.
    const TParamList referer = DetailLinkParams(current, *early, details, TDetailLink::Referer);
    const auto drilled = Compute<TSessionReport>(referer.Text());
    EXPECT_EQ(drilled->SingleSession(), early);
}

} // namespace
} // namespace qfo::test
