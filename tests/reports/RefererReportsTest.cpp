/*
 * Checks the four referrer reports built from six sessions. The referrer report counts each
 * session by its entry referrer. The group report is shown whole or limited to search engines. The
 * phrase and word reports count only sessions that came from a search. Each test computes a report
 * from a parameter text and checks its cells, status line, selection masks and drill-down menus.
 * The tests also check which referrer rows give an address to open, and that two reports computed
 * in turn keep separate figures. SetUp builds the referrers and phrases first, then the sessions
 * that point at them, and closes with FinishSessions.
 */
#include "reports/RefererReports.h"

#include "TableReportFixture.h"
#include "model/SearchEngine.h"
#include "reports/ReportRegistry.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

class RefererReportsTest : public test::TableReportFixture {
protected:
    // Six sessions: two from a search for "red shoes" (one a bounce), a bounce from a link page, one
    // without a referrer that fetched a file, one that came directly and one from a search whose phrase
    // repeats a word and holds quotes.
    void SetUp() override {
        // Google's phrase has pages 2 to 5; Bing's, with -1 for both pages, has no known page.
        TRefererItem* google = Referer("http://www.google.com/search?q=red+shoes");
        google->Phrase = Phrase("red shoes", 2, 5);
        TRefererItem* links = Referer("http://example.org/links");
        TRefererItem* bing = Referer("https://bing.com/?q=shoes");
        bing->Phrase = Phrase("shoes \"big\" shoes", -1, -1);

        // A one-hit session from the search, counted as a bounce.
        Session({{0, "/a.htm", 100, 0, google}}, Client("192.0.2.1"), 40000);
        Session({{0, "/a.htm", 200, 0, google}, {10, "/b.htm", 300, 0, google}}, Client("192.0.2.2"), 40001);
        // The links page gets one session, because session 5's later hit from it does not count:
        // only the entry referrer does.
        Session({{0, "/a.htm", 1000, 0, links}}, Client("192.0.2.3"), 40002);
        // This session ends up under [ Unknown ] and session 5 under [ Direct ]; the checks show
        // that neither counts as a bounce.
        Session({{0, "/f.zip", 4000}}, Client("192.0.2.4"), 40003);
        Session({{0, "/a.htm", 10}, {10, "/b.htm", 10, 0, links}}, Client("192.0.2.5"), 40004);
        Session({{0, "/a.htm", 2048, 0, bing}}, Client("192.0.2.6"), 40005);
        FinishSessions();
    }

    // Adds the phrase and each word split from it to the model's lists, and links the words to the
    // phrase. This is how the word report later finds them.
    static TSearchEnginePhraseItem* Phrase(std::string_view text, int minPage, int maxPage) {
        TSearchEnginePhraseItem* phrase = model().SearchPhrases->FindOrAddKey(text);
        for (const std::string_view word : SplitPhraseWords(text))
            phrase->Words.push_back(model().SearchWords->FindOrAddKey(word));
        phrase->MinPage = minPage;
        phrase->MaxPage = maxPage;
        return phrase;
    }
};

// Google's row holds two sessions, (100 + 200 + 300) / 2 = 300 B per session, and one bounce of
// two, which is 50.00%.
TEST_F(RefererReportsTest, ReferrersCountEverySessionByItsEntryReferrer) {
    const auto report = Compute<TRefererReport>("SORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"Referrer", "Count", "%", "Bw/Sess", "Bounces", "%"}));
    // Letters fold to upper case, which sorts them before "[".
    EXPECT_EQ(Lines(*report), (Strings{
                                  "http://example.org/links\t1\t16.67%\t1000 B\t1\t100.00%",
                                  "http://www.google.com/search?q=red+shoes\t2\t33.33%\t300 B\t1\t50.00%",
                                  "https://bing.com/?q=shoes\t1\t16.67%\t2.0 KB\t1\t100.00%",
                                  "[ Direct ]\t1\t16.67%\t20 B\t0\t0.00%",
                                  "[ Unknown ]\t1\t16.67%\t3.9 KB\t0\t0.00%",
                              }));
    EXPECT_EQ(report->StatusText(), "Referrers: 5    Sessions: 6");
    // The row's address becomes a quoted mask in which "?" is written as "[?]" and "[" as "[[]".
    // The selection then matches the address literally and not as wildcards.
    EXPECT_EQ(report->SelectionParams(1).Value("REFERER"), "\"http://www.google.com/search[?]q=red+shoes\"");
    EXPECT_EQ(report->SelectionParams(3).Value("REFERER"), "\"[[] Direct ]\"");
}

// The search items are visible only on rows whose referrer has a phrase. Every item is enabled
// only when a real row is selected.
TEST_F(RefererReportsTest, ReferrerMenuOffersSearchesOnlyForSearchesAndOpensOnlyWebAddresses) {
    const auto report = Compute<TRefererReport>("SORT=0");
    const struct {
        int row;
        bool searched;
        std::string url;
    } cases[] = {
        {0, false, "http://example.org/links"},
        {1, true, "http://www.google.com/search?q=red+shoes"},
        {2, true, "https://bing.com/?q=shoes"},
        {3, false, ""}, // "[ Direct ]": nothing to open
        {4, false, ""},
        {-1, false, ""},
        {5, false, ""}, // past the rows
    };
    for (const auto& c : cases) {
        // RefererUrl gives an empty text for [ Direct ], [ Unknown ], for row -1 and for a row
        // past the end.
        EXPECT_EQ(report->RefererUrl(c.row), c.url) << c.row;
        // DrillDownItems is only checked for -1 and for existing rows.
        if (c.row >= report->RowCount())
            continue;
        const std::vector<TDrillDownItem> items = report->DrillDownItems(c.row);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0], (TDrillDownItem{"&Sessions", 40, true, c.row >= 0}));
        EXPECT_EQ(items[1], (TDrillDownItem{"Search &Phrases", 19, c.searched, c.row >= 0}));
        EXPECT_EQ(items[2], (TDrillDownItem{"Search &Keywords", 20, c.searched, c.row >= 0}));
    }
}

TEST_F(RefererReportsTest, OnlyWebSchemesOpen) {
    // Referer registers each address, and FindOrAddKey below returns that same item for the
    // session's hit.
    Referer("ftp://files.example.org/");
    Referer("HTTPS://EXAMPLE.ORG/");
    Referer("javascript:alert(1)");
    Session({{0, "/a.htm", 1, 0, model().Referers->FindOrAddKey("ftp://files.example.org/")}},
            Client("192.0.2.7"), 40010);
    Session({{0, "/a.htm", 1, 0, model().Referers->FindOrAddKey("HTTPS://EXAMPLE.ORG/")}},
            Client("192.0.2.8"), 40011);
    Session({{0, "/a.htm", 1, 0, model().Referers->FindOrAddKey("javascript:alert(1)")}}, Client("192.0.2.9"),
            40012);
    FinishSessions();
    const auto report = Compute<TRefererReport>("SORT=0");
    Strings opened;
    for (int row = 0; row < report->RowCount(); ++row)
        if (!report->RefererUrl(row).empty())
            opened.push_back(report->RefererUrl(row));
    // The upper-case HTTPS address is the one expected to open, so the scheme is compared without
    // case. The ftp and javascript addresses give no URL.
    EXPECT_EQ(opened, (Strings{"HTTPS://EXAMPLE.ORG/"}));
}

TEST_F(RefererReportsTest, GroupsAndTheSearchEnginesView) {
    // Sorted by count in descending order, the Google group with two sessions comes first.
    const auto groups = Compute<TRefererGroupReport>("SORT=1\r\nSORTDIR=-1");
    EXPECT_EQ(groups->ColumnCaption(0), "Referrer Group");
    EXPECT_EQ(Names(*groups).front(), "http://www.google.com");
    EXPECT_EQ(groups->StatusText(), "Referrer groups: 5    Sessions: 6");

    // VALUE=Search Engines keeps only the groups of referrers that carry a phrase. Percentages and
    // the status line then count only their three sessions: 2 / 3 gives 66.67%.
    const auto engines = Compute<TRefererGroupReport>("SORT=0\r\nVALUE=Search Engines");
    EXPECT_EQ(Lines(*engines), (Strings{
                                   "http://www.google.com\t2\t66.67%\t300 B\t1\t50.00%",
                                   "https://bing.com\t1\t33.33%\t2.0 KB\t1\t100.00%",
                               }));
    EXPECT_EQ(engines->StatusText(), "Search Engines: 2    Sessions: 3");
    EXPECT_EQ(engines->SelectionParams(1).Value("REFERERGROUP"), "\"https://bing.com\"");

    // A value that differs only in case leaves the whole list of groups.
    const auto other = Compute<TRefererGroupReport>("VALUE=search engines");
    EXPECT_EQ(other->StatusText(), "Referrer groups: 5    Sessions: 6") << "the value compares exactly";

    EXPECT_EQ(engines->DrillDownItems(0),
              (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true},
                                           {"Individual &Referrers", 16, true, true},
                                           {"Search &Phrases", 19, true, true},
                                           {"Search &Keywords", 20, true, true}}));
    // With no row selected, the search phrase item is hidden in the search engine view.
    EXPECT_FALSE(engines->DrillDownItems(-1)[2].Visible);
}

TEST_F(RefererReportsTest, PhrasesSkipSessionsWithoutOneAndShowTheirPages) {
    // The sessions that came with no phrase are skipped, so the status counts 3 sessions of 6.
    const auto report = Compute<TSearchEnginePhraseReport>("SORT=1\r\nSORTDIR=-1");
    EXPECT_EQ(Captions(*report), (Strings{"Phrase", "Page(s)", "Count", "%", "Bw/Sess", "Bounces", "%"}));
    EXPECT_EQ(Lines(*report), (Strings{
                                  "red shoes\t2-5\t2\t66.67%\t300 B\t1\t50.00%",
                                  "shoes \"big\" shoes\tN/A\t1\t33.33%\t2.0 KB\t1\t100.00%",
                              }));
    EXPECT_EQ(report->StatusText(), "Phrases: 2    Sessions: 3");
    // Each quote in the phrase becomes [""] inside the quoted mask, so the quote is matched as a
    // literal.
    EXPECT_EQ(report->SelectionParams(1).Value("SEARCHPHRASE"), "\"shoes [\"\"]big[\"\"] shoes\"");
    EXPECT_EQ(report->DrillDownItems(0),
              (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true}, {"&Referrers", 17, true, true}}));
}

// Pages show as "min-max", as a single number when both are equal, and as N/A when the lowest page
// is 0 or -1. Each case edits the model's phrase and computes a new report, where "red shoes" is
// row 0.
TEST_F(RefererReportsTest, PhrasePagesCell) {
    const struct {
        int minPage, maxPage;
        const char* text;
    } cases[] = {{2, 5, "2-5"}, {3, 3, "3"}, {0, 4, "N/A"}, {-1, -1, "N/A"}};
    for (const auto& c : cases) {
        model().SearchPhrases->FindOrAddKey("red shoes")->MinPage = c.minPage;
        model().SearchPhrases->FindOrAddKey("red shoes")->MaxPage = c.maxPage;
        const auto report = Compute<TSearchEnginePhraseReport>("SORT=0");
        EXPECT_EQ(report->CellText(0, 1), c.text);
    }
}

// Bing's phrase names "shoes" twice but adds one session. So shoes counts 2 + 1 = 3 of the 3
// search sessions, 100.00%, with (600 + 2048) / 3 = 883 B per session. The percentages are of
// sessions, not of word occurrences.
TEST_F(RefererReportsTest, WordsCountASessionOncePerDistinctWordAndOnceInTotal) {
    const auto report = Compute<TSearchEngineWordReport>("SORT=0");
    EXPECT_EQ(report->ColumnCaption(0), "Words");
    EXPECT_EQ(Lines(*report), (Strings{
                                  "big\t1\t33.33%\t2.0 KB\t1\t100.00%",
                                  "red\t2\t66.67%\t300 B\t1\t50.00%",
                                  "shoes\t3\t100.00%\t883 B\t2\t66.67%",
                              }));
    EXPECT_EQ(report->StatusText(), "Words: 3    Sessions: 3");
    // By bandwidth per session in descending order: big 2048 B, shoes 883 B, red 300 B.
    EXPECT_EQ(Names(*Compute<TSearchEngineWordReport>("SORT=3\r\nSORTDIR=-1")),
              (Strings{"big", "shoes", "red"}))
        << "by bandwidth per session";
    EXPECT_EQ(report->SelectionParams(2).Value("SEARCHWORD"), "\"shoes\"");
    EXPECT_EQ(report->DrillDownItems(0), (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true},
                                                                      {"Search &Phrases", 19, true, true},
                                                                      {"&Referrers", 17, true, true}}));
}

TEST_F(RefererReportsTest, EachReportKeepsItsOwnFigures) {
    const auto all = Compute<TRefererGroupReport>("SORT=0");
    const auto engines = Compute<TRefererGroupReport>("SORT=0\r\nVALUE=Search Engines");
    // Both count the google group; each keeps what it counted.
    EXPECT_EQ(all->CellText(1, 0), "http://www.google.com");
    // Of all six sessions, Google's two make 33.33%; the search engine view computed after it
    // still shows 66.67% of three.
    EXPECT_EQ(all->CellText(1, 2), "33.33%");
    EXPECT_EQ(engines->CellText(0, 2), "66.67%");
}

TEST_F(RefererReportsTest, RegisteredUnderTheirTypes) {
    TReportRegistry types;
    RegisterRefererReports(types);
    for (const char* type :
         {"Referers", "RefererGroups", "SearchEnginePhrasesReport", "SearchEngineWordsReport"})
        EXPECT_TRUE(types.Names(type)) << type;
}

} // namespace
} // namespace qfo
