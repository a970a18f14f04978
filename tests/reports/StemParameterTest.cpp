/*
 * Tests the stem parameter page, which passes or rejects sessions and hits by file masks, status,
 * query, query part, method, bandwidth, time spent, path and shown files. The fixture builds six
 * sessions, each tagged with a letter, and gives every hit without a query the empty query. Each
 * case loads parameters from text through Saved, which also runs SaveTo, and turns the passing
 * sessions or hits into a string of letters, so one case compares with one string.
 */
#include "reports/StemParameter.h"

#include "model/CsUriQuery.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Six sessions, by letter:
//   a /index.htm, /admin/x.htm (30 s)      b /index.htm (0 s)
//   c /x.php, /missing.htm 404 (61 s)      d /x.php?id=x5y 404 (0 s)
//   e /a.htm, /b.htm of 2 KB (180 s)       f /a.htm with an unknown method and no bytes (0 s)
class StemParameterTest : public test::ModelFixture {
protected:
    StemParameterTest() {
        // Each entry is a time in seconds and a stem, with bytes where given; 0 and 30 make
        // session a's 30 seconds.
        add('a', Session({{0, "/index.htm"}, {30, "/admin/x.htm"}}));
        add('b', Session({{0, "/index.htm"}}));
        TSessionItem* c = add('c', Session({{0, "/x.php"}, {61, "/missing.htm"}}));
        c->Hits.GetItem(1)->Status = 404;
        TSessionItem* d = add('d', Session({{0, "/x.php"}}));
        // Splitting the query into its parts is what lets VISITEDQUERYPART=id=* find session d.
        TCsUriQueryItem* query = model().Queries->FindOrAddKey("id=x5y");
        query->SplitParts(*model().QueryParts);
        d->Hits.GetItem(0)->Query = query;
        d->Hits.GetItem(0)->Status = 404;
        add('e', Session({{0, "/a.htm"}, {180, "/b.htm", 2048}}));
        TSessionItem* f = add('f', Session({{0, "/a.htm", 0}}));
        // This method code is the one the cases below reach with METHOD=Unknown.
        f->Hits.GetItem(0)->Method = 9;
        // Every hit gets a query, empty where none was set, so the query filters meet a query on
        // each hit.
        for (const auto& [session, letter] : sessions_)
            for (TLogItem* hit : session->Hits)
                if (!hit->Query)
                    hit->Query = model().Queries->FindOrAddKey("");
        FinishSessions();
    }

    TSessionItem* add(char letter, TSessionItem* session) {
        sessions_.emplace_back(session, letter);
        return session;
    }

    // The page is returned after both LoadFrom and SaveTo have run; the list it saved into is
    // dropped.
    static TStemParameter Saved(const char* params) {
        TStemParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(params));
        TParamList saved;
        page.SaveTo(saved);
        return page;
    }

    // Letters follow the order the sessions were added, so the expected strings read a to f.
    std::string PassingSessions(const char* params) {
        TStemParameter page = Saved(params);
        std::string passing;
        for (const auto& [session, letter] : sessions_)
            if (page.TestSession(*session))
                passing += letter;
        return passing;
    }

    // The hits that pass, each written as its session's letter and its position in the session.
    std::string PassingHits(const char* params) {
        TStemParameter page = Saved(params);
        std::string passing;
        for (const auto& [session, letter] : sessions_)
            for (int i = 0; i < session->Hits.Count(); ++i)
                if (page.TestHit(*session->Hits.GetItem(i)))
                    passing += std::string(1, letter) + std::to_string(i);
        return passing;
    }

    std::vector<std::pair<TSessionItem*, char>> sessions_;
};

TEST_F(StemParameterTest, SessionsPassByWhatTheyRequested) {
    struct Case {
        const char* params;
        const char* passing;
    };
    const Case cases[] = {
        {"", "abcdef"},
        {"VISITEDFILE=*.htm -/admin/*", "bcef"},
        {"VISITEDFILE=-*.htm", "d"},
        {"VISITEDFILE=+/a.htm +/b.htm", "e"},
        {"VISITEDFILE=+/a.htm, /index.htm", ""}, // plain and must-visit entries together
        {"VISITEDFILE=*.php\nVISITEDSTATUS=404", "cd"},
        {"VISITEDFILE=*.php\nVISITEDSTATUS=404\nSAMEHIT=1", "d"},
        {"VISITEDSTATUS=abc", "abcdef"}, // a status that is no number restricts nothing
        {"VISITEDQUERY=id=[5]", "d"},
        {"VISITEDQUERY=id=x5y", "d"},
        {"VISITEDQUERY=-id=*", "abcef"},
        {"VISITEDQUERYPART=id=*", "d"},
        {"METHOD=Unknown", "f"},
        {"METHOD=get", "abcde"},
        {"FILEBANDWIDTH=0.1", "e"},
        {"FILEBANDWIDTHSIGN=<=\nFILEBANDWIDTH=0", "abcdef"},
        // Time spent counts as the time-spent buckets do: a bound belongs to the lower bucket.
        {"TIMESPENTFROM=60\nTIMESPENTTO=180", "ce"},
        {"TIMESPENTFROM=0\nTIMESPENTTO=10", "bdf"},
        {"TIMESPENTFROM=10\nTIMESPENTTO=30", "a"},
        {"TIMESPENTFROM=61\nTIMESPENTTO=180", "abcdef"}, // no bound of the lists: "All"
        {"PATH=/a.htm,*", "ef"},
        {"PATH=*", "abcdef"},
        {"VISITEDFILE=[abc", ""}, // a mask that does not compile matches nothing
    };
    // Each failing case names its parameters.
    for (const Case& c : cases)
        EXPECT_EQ(PassingSessions(c.params), c.passing) << c.params;
}

TEST_F(StemParameterTest, HitsPassByTheirOwnRequest) {
    struct Case {
        const char* params;
        const char* passing;
    };
    const Case cases[] = {
        {"VISITEDFILE=+/a.htm +/b.htm", "e0e1f0"},
        {"VISITEDFILE=*.htm -/admin/*", "a0b0c1e0e1f0"},
        {"VISITEDSTATUS=404", "c1d0"},
        {"FILEBANDWIDTHSIGN=<=\nFILEBANDWIDTH=0", "f0"},
        {"METHOD=Unknown", "f0"},
        {"TIMESPENTFROM=60\nTIMESPENTTO=180", "c0c1e0e1"},
        {"PATH=/a.htm,*", "e0e1f0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassingHits(c.params), c.passing) << c.params;
}

// SAMEHIT=1 alone restricts nothing and is default; TIMESPENTFROM=60 is a bucket bound and not
// default, while 59, like the 61 of the session cases, falls back to "All".
TEST_F(StemParameterTest, DefaultsAndStoredValues) {
    struct Case {
        const char* params;
        bool isDefault;
    };
    const Case cases[] = {
        {"", true},
        {"METHOD=all\nTIMESPENTFROM=-1\nTIMESPENTTO=-1\nFILEBANDWIDTH=0\nFILEBANDWIDTHSIGN=<=", true},
        {"SAMEHIT=1", true},
        {"METHOD=PUT", false},
        {"METHOD=BREW", true}, // an unknown method is "All"
        {"TIMESPENTFROM=60", false},
        {"TIMESPENTFROM=59", true},
        {"FILEBANDWIDTH=0.5", false},
        {"SHOWONLYFILES=*.zip", false},
    };
    for (const Case& c : cases) {
        TStemParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(c.params));
        EXPECT_EQ(page.IsDefault(), c.isDefault) << c.params;
    }
}

TEST_F(StemParameterTest, ShowOnlyFilesNarrowsTheStemsUnlessItTakesThemAll) {
    // Masks are separated by ";"; /b.htm matches neither and is left out.
    TStemParameter page = Saved("SHOWONLYFILES=*.php; /a.htm");
    ASSERT_NE(page.ShowOnlyStems(), nullptr);
    EXPECT_TRUE(page.ShowOnlyStems()->Has(Stem("/x.php"), PlainTermMatched));
    EXPECT_TRUE(page.ShowOnlyStems()->Has(Stem("/a.htm"), PlainTermMatched));
    EXPECT_FALSE(page.ShowOnlyStems()->Has(Stem("/b.htm"), PlainTermMatched));
    // A mask that takes every stem gives no stem set and leaves the option off.
    EXPECT_EQ(Saved("SHOWONLYFILES=*").ShowOnlyStems(), nullptr);
    EXPECT_FALSE(Saved("SHOWONLYFILES=*").ShowOnlyFilesEnabled);
    TStemParameter files;
    files.SetModel(&model());
    // With REPORTTYPE=Files, VALUE=Files turns the option on and VALUE=Directories turns it off
    // again on the same page.
    files.LoadFrom(TParamList::FromText("REPORTTYPE=Files\nVALUE=Files"));
    EXPECT_TRUE(files.ShowOnlyFilesEnabled);
    files.LoadFrom(TParamList::FromText("REPORTTYPE=Files\nVALUE=Directories"));
    EXPECT_FALSE(files.ShowOnlyFilesEnabled);
}

} // namespace
} // namespace qfo
