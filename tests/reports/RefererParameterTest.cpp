#include "reports/RefererParameter.h"

#include "model/SearchEngine.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Five sessions by entry referrer: g a search for "cheap shoes", s a search for "red shoes", b a blog,
// d direct, u unknown.
class RefererParameterTest : public test::ModelFixture {
protected:
    RefererParameterTest() {
        sessions_ = {
            {Session({{.referer = Search("http://www.google.com/search?q=cheap+shoes", "cheap shoes")}}),
             'g'},
            {Session({{.referer = Search("http://search.example.net/?q=red+shoes", "red shoes")}}), 's'},
            {Session({{.referer = Referer("http://blog.example.org/post")}}), 'b'},
            {Session({{.referer = model().DirectReferer}}), 'd'},
            {Session({{}}), 'u'},
        };
        FinishSessions();
    }

    static TRefererItem* Search(std::string_view url, std::string_view phrase) {
        TRefererItem* referer = Referer(url);
        referer->Phrase = model().SearchPhrases->FindOrAddKey(phrase);
        for (const std::string_view word : SplitPhraseWords(phrase))
            referer->Phrase->Words.push_back(model().SearchWords->FindOrAddKey(word));
        return referer;
    }

    std::string Passing(const char* params) {
        TRefererParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(params));
        TParamList saved;
        page.SaveTo(saved);
        std::string passing;
        for (const auto& [session, letter] : sessions_) {
            const bool passes = page.TestSession(*session);
            EXPECT_EQ(page.TestHit(*session->Hits.GetItem(0)), passes) << params << " " << letter;
            if (passes)
                passing += letter;
        }
        return passing;
    }

    std::vector<std::pair<TSessionItem*, char>> sessions_;
};

TEST_F(RefererParameterTest, TheTermsMakeTheSetOfAllowedReferrers) {
    struct Case {
        const char* params;
        const char* passing;
    };
    const Case cases[] = {
        {"", "gsbdu"},
        {"REFERER=[ Direct ]", "d"},
        {"REFERER=\"[ Direct ]\"", "d"},
        {"REFERER=[ Unknown ]", "u"},
        {"REFERERGROUP=[ Direct ]", "d"},
        {"REFERER=*blog*", "b"},
        {"REFERER=*example*;-*blog*", "s"},
        {"REFERERGROUP=http://www.google.com", "g"},
        // An exclusion alone admits every other group, the special ones included.
        {"REFERERGROUP=-http://blog.example.org", "gsdu"},
        {"SEARCHPHRASE=*shoes", "gs"},
        {"SEARCHWORD=cheap", "g"},
        // AND narrows what the referrer allowed; OR adds to it.
        {"REFERER=*google*\nSEARCHPHRASE=red*", ""},
        {"REFERER=*google*\nSEARCHPHRASE=red*\nREFLOGICAL=OR", "gs"},
        {"REFERER=*blog*\nSEARCHWORD=shoes\nREFLOGICAL=OR", "gsb"},
        {"REFERER=*blog*\nSEARCHWORD=shoes\nREFLOGICAL=AND", ""},
        // Under AND a referrer term that allows nothing leaves the phrase to decide.
        {"REFERER=*nowhere*\nSEARCHPHRASE=red*", "s"},
        {"REFERER=*nowhere*", ""},
        {"REFERER=[nowhere", ""}, // a mask that does not compile matches nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passing(c.params), c.passing) << c.params;
}

TEST_F(RefererParameterTest, ADefaultPageHasNoSet) {
    TRefererParameter page;
    page.SetModel(&model());
    page.LoadFrom(TParamList::FromText("REFLOGICAL=OR"));
    EXPECT_TRUE(page.IsDefault());
    EXPECT_TRUE(page.OrLogic);
    TParamList saved;
    page.SaveTo(saved);
    EXPECT_EQ(page.AllowedReferers(), nullptr);
    EXPECT_EQ(saved.Text(), "REFLOGICAL=OR");
    page.Referer = "*";
    page.SaveTo(saved);
    ASSERT_NE(page.AllowedReferers(), nullptr);
    EXPECT_EQ(page.AllowedReferers()->size(), static_cast<std::size_t>(model().Referers->Count()));
}

} // namespace
} // namespace qfo
