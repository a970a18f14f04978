/*
 * Checks search-engine descriptors read from lines or a file, how an engine is chosen for a
 * referrer's host, and how page numbers and search terms are taken from query strings. It also
 * checks how referrers are parsed into phrases, words and site groups. TReferrers bundles the
 * lists of one model. Its Add runs each new referrer through engine parsing first and grouping
 * second, so phrases, words and groups build up across the calls within one test.
 */
#include "model/ReferenceFile.h"
#include "model/Referer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

// Handed to AssignGroup and GetDomain as the country test; the grouping cases include hosts ending
// in ".co.uk" and ".de".
bool IsNamedCountry(std::string_view code) {
    return code == "UK" || code == "DE";
}

// Copies each word's text in the phrase's own order, so a whole phrase compares as one vector.
std::vector<std::string> WordTexts(const TSearchEnginePhraseItem& phrase) {
    std::vector<std::string> texts;
    for (const TSearchEngineWordItem* word : phrase.Words)
        texts.emplace_back(word->Text);
    return texts;
}

// The referrer lists of one model.
struct TReferrers {
    TSearchEngineDescriptorList engines;
    TSearchEnginePhraseList phrases;
    TSearchEngineWordList words;
    TRefererGroupList groups;
    TRefererList referers;

    // Engine lines are loaded before any referrer is added, since Add looks engines up in this
    // list; the other lists start empty in sorted mode.
    explicit TReferrers(const std::vector<std::string>& engineLines) {
        engines.AddLines(engineLines);
        phrases.SetSorted(true);
        words.SetSorted(true);
        groups.SetSorted(true);
        referers.SetSorted(true);
    }
    TRefererItem* Add(std::string_view url) {
        TRefererItem* referer = referers.FindOrAddKey(url);
        // A referrer is parsed only the first time its URL is seen: a repeated URL finds the item
        // already grouped and returns it unchanged, so it adds no page to its phrase again.
        if (!referer->Group) {
            referer->ParseSearchEngine(engines, phrases, words);
            referer->AssignGroup(groups, IsNamedCountry);
        }
        return referer;
    }
};

TEST(SearchEngineFile, LinesGiveDescriptors) {
    TSearchEngineDescriptorList engines;
    // Per the table below, quotes around a field are removed, a line without a divisor field keeps
    // divisor 0, and a TAB-separated field keeps its trailing blanks ("q  ").
    engines.AddLines({
        "# comment", "", "google.\tq\tstart\t10",
        "bing.com q first",  // blanks separate when the line has no TAB
        "\"ask com\" 'q' ",  // quoted fields keep their blank
        "yahoo.\tp\tb\tten", // a divisor that is no number counts as 1
        "lonely",            // fewer than two fields
        "\t\tduck.\t\tq",    // empty fields are dropped
        "  spaced.\t  q  ",  // blanks before a field are skipped
        "google.\tquery",    // duplicates stay
    });
    // The expected order sorts by match text; the two "google." lines show that the later line
    // with equal match text comes first.
    struct {
        std::string match, query, page;
        int divisor;
    } const expected[] = {
        {"ask com", "q", "", 0},     {"bing.com", "q", "first", 0}, {"duck.", "q", "", 0},
        {"google.", "query", "", 0}, {"google.", "q", "start", 10}, {"spaced.", "q  ", "", 0},
        {"yahoo.", "p", "b", 1},
    };
    // Seven of the nine lines give descriptors: the comment, the empty line and the one-field line
    // give none.
    ASSERT_EQ(engines.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < engines.Count(); ++i) {
        const TSearchEngineDescriptorItem& d = *engines.GetItem(i);
        EXPECT_EQ(d.MatchText, expected[i].match) << i;
        EXPECT_EQ(d.QueryParam, expected[i].query) << i;
        EXPECT_EQ(d.PageParam, expected[i].page) << i;
        EXPECT_EQ(d.PageDivisor, expected[i].divisor) << i;
    }
}

TEST(SearchEngineFile, ReadsAnyLineEndsAndRefusesMissingOrHugeFiles) {
    test::ScopedDataFolder folder;
    const std::string file = folder / "SearchEngines.dat";
    // The text starts with a UTF-8 byte-order mark and ends its lines with CR LF, CR alone and LF;
    // the final empty line gives no descriptor.
    test::WriteFile(file, "\xEF\xBB\xBFgoogle.\tq\r\nbing.\tq\rask.\tq\n\n");
    TSearchEngineDescriptorList engines;
    engines.LoadFromFile(file);
    // Sorted as ask., bing., google., so index 2 holds the first line's engine, the one the mark
    // would spoil.
    ASSERT_EQ(engines.Count(), 3);
    EXPECT_EQ(engines.GetItem(2)->MatchText, "google.") << "the byte-order mark is not part of the text";

    EXPECT_THROW(engines.LoadFromFile(folder / "missing.dat"), std::runtime_error);
    // One byte past MaxReferenceFileSize is the smallest size that must be refused.
    std::filesystem::resize_file(file, MaxReferenceFileSize + 1);
    try {
        engines.LoadFromFile(file);
        FAIL() << "a file larger than any reference file is refused";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << "the message names the file";
    }
    // Neither failed load changes the list: the three descriptors of the good load remain.
    EXPECT_EQ(engines.Count(), 3);
}

TEST(SearchEngine, LongestMatchWins) {
    TSearchEngineDescriptorList engines;
    // "abc." and "ask." both have four characters, so the abc.ask.com case is a tie.
    engines.AddLines({"google.\tq", "images.google.\timgq", "bing.\tq", "ask.\tq", "abc.\tq", ""});
    struct {
        const char* host;
        const char* match; // "" for none
    } const cases[] = {
        {"http://images.google.com", "images.google."},
        {"http://www.google.com", "google."},
        {"http://abc.ask.com", "abc."}, // equal lengths: the one that sorts first
        {"http://example.com", ""},
        {"http://GOOGLE.com", ""}, // case-sensitive
    };
    for (const auto& c : cases) {
        // A null result, no match text in the host, compares as the empty match text.
        const TSearchEngineDescriptorItem* best = engines.FindBest(c.host);
        EXPECT_EQ(best ? best->MatchText : "", c.match) << c.host;
    }
}

TEST(SearchEngine, PageNumbers) {
    TSearchEngineDescriptorItem engine;
    engine.QueryParam = "q";
    // Without PageParam the result is -1 whatever the URL holds.
    EXPECT_EQ(engine.GetPageNumber("http://e.com/?q=a&start=20"), -1) << "no page parameter";
    engine.PageParam = "start";
    // With divisor 10 the parameter counts results: start 0 to 9 is page 1, 10 is page 2, 20 is
    // page 3; a missing value, a non-number and one too large for an int all give page 1.
    engine.PageDivisor = 10;
    struct {
        const char* url;
        int page;
    } const byResults[] = {
        {"http://e.com/?q=a&start=0", 1},
        {"http://e.com/?q=a&start=9", 1},
        {"http://e.com/?q=a&start=10", 2},
        {"http://e.com/?q=a&start=20", 3},
        {"http://e.com/?q=a", 1},
        {"http://e.com/?q=a&start=x", 1},
        {"http://e.com/?q=a&start=99999999999", 1},
    };
    for (const auto& c : byResults)
        EXPECT_EQ(engine.GetPageNumber(c.url), c.page) << c.url;
    // With divisor 1 the value is the page itself, 7 rather than 8, and the page parameter may
    // come before the query one.
    engine.PageDivisor = 1;
    EXPECT_EQ(engine.GetPageNumber("http://e.com/?start=7&q=a"), 7);
}

TEST(SearchEngine, TermsUndoCommonEscapes) {
    TSearchEngineDescriptorItem engine;
    engine.QueryParam = "q";
    // Escapes are undone in either hex case (%2d, %2E) and letters are lowered; "+" stays as it is
    // here, while the phrase text below turns it into a blank.
    EXPECT_EQ(engine.GetSearchTerms("http://e.com/?q=%22Red%2BBlue%22%2C%2d%20X%2E%27"),
              "\"red+blue\",- x.'");
    EXPECT_EQ(engine.GetSearchTerms("http://e.com/?x=1&q=a+b&z=2"), "a+b");
    // Only a parameter named exactly "q" counts; "query" gives empty terms.
    EXPECT_EQ(engine.GetSearchTerms("http://e.com/?query=a"), "");
}

TEST(Referer, SearchPhrasesWordsAndPages) {
    TReferrers model({"google.\tq\tstart\t10", "bing.\tq\tpage"});
    // Quotes, the hyphen and the comma split words but stay in the phrase text; start=10 with
    // divisor 10 gives page 2.
    TRefererItem* first = model.Add("http://www.google.com/search?q=Red+%22Blue%22-Green,X&start=10");
    ASSERT_NE(first->SearchEngine, nullptr);
    ASSERT_NE(first->Phrase, nullptr);
    EXPECT_EQ(first->Phrase->Text, "red \"blue\"-green,x");
    EXPECT_EQ(WordTexts(*first->Phrase), (std::vector<std::string>{"red", "blue", "green", "x"}));
    EXPECT_EQ(first->Phrase->MinPage, 2);
    EXPECT_EQ(first->Phrase->MaxPage, 2);

    // Same terms with the parameters swapped and start=30, page 4, widen the phrase's range to
    // 2..4.
    TRefererItem* second = model.Add("http://www.google.de/search?start=30&q=red+%22blue%22-green,x");
    EXPECT_EQ(second->Phrase, first->Phrase) << "the same terms share one phrase";
    EXPECT_EQ(first->Phrase->Words.size(), 4u) << "words are not repeated";
    EXPECT_EQ(model.words.Count(), 4);
    EXPECT_EQ(first->Phrase->MinPage, 2);
    EXPECT_EQ(first->Phrase->MaxPage, 4);

    // %2c decodes to the comma, so this is the same phrase; with no start it is page 1.
    TRefererItem* firstPage = model.Add("http://google.com/?q=red+%22blue%22-green%2cx");
    EXPECT_EQ(firstPage->Phrase, first->Phrase);
    EXPECT_EQ(first->Phrase->MinPage, 1) << "a missing position is page 1";

    TRefererItem* noTerms = model.Add("http://www.google.com/search?hl=en");
    ASSERT_NE(noTerms->Phrase, nullptr);
    // A search referrer without terms still gets a phrase, the one whose text is "-".
    EXPECT_EQ(noTerms->Phrase->Text, "-");
    EXPECT_TRUE(noTerms->Phrase->Words.empty());
    TRefererItem* blank = model.Add("http://www.google.com/search?q=+%20+");
    EXPECT_EQ(blank->Phrase, noTerms->Phrase) << "blank terms are no terms";

    // Bing's line has no divisor field; page=-1 leaves MinPage at -1, standing for no page yet:
    // page 5 then sets both ends, and a later -1 lowers neither.
    TRefererItem* negative = model.Add("http://bing.com/?q=x&page=-1");
    EXPECT_EQ(negative->Phrase->MinPage, -1) << "page -1 is no page";
    model.Add("http://bing.com/?q=x&page=5");
    model.Add("http://bing.com/?page=-1&q=x");
    EXPECT_EQ(negative->Phrase->MinPage, 5);
    EXPECT_EQ(negative->Phrase->MaxPage, 5);
}

TEST(Referer, OnlyTheHostPartSelectsTheEngine) {
    // Only the host part is searched for the match text, so "google." in a path or query string
    // selects nothing, and a referrer without an engine gets no phrase.
    TReferrers model({"google.\tq"});
    struct {
        const char* url;
        bool engine;
    } const cases[] = {
        {"http://example.com/google.html?q=x", false},
        {"google.com/search?q=x", true},     // no scheme: the host part starts at once
        {"http://www.google.com?q=x", true}, // no "/" after the host
        {"/search?q=x", false},              // an empty host part
        {"http://example.com/?r=http://google.com", false},
    };
    for (const auto& c : cases) {
        const TRefererItem* referer = model.Add(c.url);
        EXPECT_EQ(referer->SearchEngine != nullptr, c.engine) << c.url;
        EXPECT_EQ(referer->Phrase != nullptr, c.engine) << c.url;
    }
    // The host part keeps the scheme and ends before the first "/" after the host.
    EXPECT_EQ(RefererHostPart("https://a.b/c/d"), "https://a.b");
}

TEST(Referer, GroupsBySiteName) {
    // No engines, so the cases check grouping alone.
    TReferrers model({});
    struct {
        const char* url;
        const char* group;
    } const cases[] = {
        {"http://www.example.com/a", "example"},
        {"https://example.com/b?c=d", "example"},
        {"http://shop.example.co.uk/", "example"},
        {"http://news.site.de/x", "site"},
        {"[ Direct ]", "[ Direct ]"},
        {"[ Unknown ]", "[ Unknown ]"},
    };
    for (const auto& c : cases) {
        const TRefererItem* referer = model.Add(c.url);
        ASSERT_NE(referer->Group, nullptr) << c.url;
        EXPECT_EQ(referer->Group->Text, c.group) << c.url;
        EXPECT_EQ(referer->GetDomain(IsNamedCountry), c.group) << c.url;
    }
    // A repeated URL returns the item already made, and another URL of the same site joins its
    // group.
    EXPECT_EQ(model.Add("http://example.com/")->Group, model.Add("http://www.example.com/a")->Group);
    // Four groups: example, site and the two bracketed names.
    EXPECT_EQ(model.groups.Count(), 4);
}

} // namespace
} // namespace qfo
