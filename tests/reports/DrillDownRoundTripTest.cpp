/*
 * Builds seven sessions whose referrers, search phrases and query strings carry characters that
 * filters and masks treat specially: quotes, asterisks, commas, semicolons, brackets, pipes,
 * percent signs and leading minus signs. For the query, referrer, referrer group and search phrase
 * and word reports, each row's SelectionParams must show as many sessions in the sessions report
 * as the row counted. The same report computed with those parameters must still list the row with
 * the same count.
 */
#include "TableReportFixture.h"
#include "model/SearchEngine.h"
#include "reports/QueryReport.h"
#include "reports/RefererReports.h"
#include "reports/SessionReport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qfo {
namespace {

// Drilling into a row opens the sessions report with exactly the sessions that the row counted, also for
// texts full of the characters that filters and masks read.
class DrillDownRoundTripTest : public test::TableReportFixture {
protected:
    void SetUp() override {
        // Several values recur so that rows count more than one session. "q=a*b" appears with and
        // without a referrer, "t=\"x\",y" appears under two referrers, and "-neg" appears in two
        // sessions. Drilling must not pull in neighbouring rows.
        TRefererItem* starred = Referer("http://ex.org/?a=*&b=\"c\"");
        starred->Phrase = Phrase("say \"hi\"");
        TRefererItem* listed = Referer("http://ex.org/a,b;c");
        listed->Phrase = Phrase("50% off* -deal");
        TRefererItem* bracketed = Referer("http://other.net/[x]|y");
        bracketed->Phrase = Phrase("red shoes");
        TRefererItem* plain = Referer("http://other.net/plain");

        Session({{0, "/a.htm", 10, 0, starred, "q=a*b"}, {5, "/b.htm", 20, 0, starred, "t=\"x\",y"}},
                Client("192.0.2.1"), 40000);
        Session({{0, "/a.htm", 30, 0, listed, "a=1&b=[2]"}}, Client("192.0.2.2"), 40000.1);
        Session({{0, "/a.htm", 40, 0, bracketed, "x=1|2"}, {5, "/c.htm", 50, 0, bracketed}},
                Client("192.0.2.3"), 40000.2);
        Session({{0, "/a.htm", 60, 0, plain, "-neg"}}, Client("192.0.2.4"), 40000.3);
        Session({{0, "/a.htm", 70, 0, nullptr, "q=a*b"}}, Client("192.0.2.5"), 40000.4);
        Session({{0, "/a.htm", 80}, {5, "/b.htm", 90, 0, plain, "-neg"}}, Client("192.0.2.6"), 40000.5);
        Session({{0, "/a.htm", 100, 0, listed, "t=\"x\",y"}}, Client("192.0.2.7"), 40000.6);
        FinishSessions();
    }

    static TSearchEnginePhraseItem* Phrase(std::string_view text) {
        TSearchEnginePhraseItem* phrase = model().SearchPhrases->FindOrAddKey(text);
        // Each word is added through FindOrAddKey, so a word shared by two phrases is one item
        // that both phrases list.
        for (const std::string_view word : SplitPhraseWords(text))
            phrase->Words.push_back(model().SearchWords->FindOrAddKey(word));
        return phrase;
    }

    // How many sessions the sessions report shows with the parameters.
    int SessionsShown(const TParamList& params) { return Compute<TSessionReport>(params.Text())->RowCount(); }

    template <class Report>
    void ExpectRoundTrips(std::string_view params) {
        const auto report = Compute<Report>(params);
        // At least two rows are required, so each selection has something to exclude.
        ASSERT_GT(report->RowCount(), 1) << params;
        for (int row = 0; row < report->RowCount(); ++row) {
            const TParamList drilled = report->SelectionParams(row);
            EXPECT_EQ(SessionsShown(drilled), report->Row(row).Count)
                << params << ": " << report->CellText(row, 0) << " as " << drilled.Text();
            // The same report drilled keeps the row with its count.
            const auto again = Compute<Report>(drilled.Text());
            const std::vector<std::string> names = Names(*again);
            // The row is looked up by name rather than assumed to be first, since the drilled
            // sessions can bring other rows into the same report.
            const auto found = std::find(names.begin(), names.end(), report->CellText(row, 0));
            ASSERT_NE(found, names.end()) << report->CellText(row, 0);
            EXPECT_EQ(again->Row(static_cast<int>(found - names.begin())).Count, report->Row(row).Count)
                << report->CellText(row, 0);
        }
    }
};

TEST_F(DrillDownRoundTripTest, Queries) {
    // REPORTINDEX picks the query report's view: 13 here and 14 in QueryParts.
    ExpectRoundTrips<TQueryReport>("REPORTINDEX=13");
}

TEST_F(DrillDownRoundTripTest, QueryParts) {
    ExpectRoundTrips<TQueryReport>("REPORTINDEX=14");
}

TEST_F(DrillDownRoundTripTest, Referrers) {
    ExpectRoundTrips<TRefererReport>("");
    // The second run starts from parameters that already name a group and a referrer, so each
    // row's selection is built on top of existing filters.
    ExpectRoundTrips<TRefererReport>("REFERERGROUP=\"http://ex.org\"\r\nREFERER=\"http://other.net/plain\"");
}

TEST_F(DrillDownRoundTripTest, ReferrerGroupsAndSearchEngines) {
    ExpectRoundTrips<TRefererGroupReport>("");
    // Only the search engines group is grouped here, so its rows go through the same drill-down
    // check.
    ExpectRoundTrips<TRefererGroupReport>("VALUE=Search Engines");
}

TEST_F(DrillDownRoundTripTest, SearchPhrasesAndWords) {
    ExpectRoundTrips<TSearchEnginePhraseReport>("");
    ExpectRoundTrips<TSearchEngineWordReport>("");
    // The word report is also checked under a phrase mask, so the word rows' selections are
    // combined with that masked phrase filter.
    ExpectRoundTrips<TSearchEngineWordReport>("SEARCHPHRASE=*o*");
}

} // namespace
} // namespace qfo
