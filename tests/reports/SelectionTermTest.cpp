/*
 * Checks that SelectionTerm turns any text into a quoted wildcard term that matches that text
 * alone, both through a TWildcardFilter and through MatchesWildcards, and that
 * SelectionTermWithoutSets does the same with mask characters made "?". The cases show "*", "?",
 * "[" and a quote each put into a one-character set such as "[*]", a quote also doubled, while
 * empty text gives "-?*", which matches "" but not "a" or " ".
 */
#include "reports/SelectionTerm.h"

#include "model/Wildcards.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// The others are prefixes, longer texts and the text with its mask characters read as masks, none
// of which the term may match.
TEST(SelectionTermTest, MatchesExactlyTheTextWhateverItHolds) {
    const struct {
        const char* text;
        const char* term;
        std::vector<const char*> others; // texts the term must not match
    } cases[] = {
        {"plain", "\"plain\"", {"plainer", "plai", ""}},
        {"a*b?", "\"a[*]b[?]\"", {"aXXb?", "a*bc", "a*b"}},
        {"[x]", "\"[[]x]\"", {"x", "[y]"}},
        {"say \"hi\", ok", "\"say [\"\"]hi[\"\"], ok\"", {"say hi", "say \"hi\""}},
        {"-excluded", "\"-excluded\"", {"other", ""}},
        {"one,two;three", "\"one,two;three\"", {"one", "two"}},
        {"it's", "\"it's\"", {"its"}},
        {"\"", "\"[\"\"]\"", {"", "x"}},
        {"", "-?*", {"a", " "}},
    };
    for (const auto& c : cases) {
        const std::string term = SelectionTerm(c.text);
        EXPECT_EQ(term, c.term) << c.text;
        // The compiled filter and MatchesWildcards must read the term alike.
        const TWildcardFilter filter(term);
        EXPECT_TRUE(filter.Matches(c.text)) << c.text;
        EXPECT_TRUE(MatchesWildcards(c.text, term)) << c.text;
        for (const char* other : c.others)
            EXPECT_FALSE(filter.Matches(other)) << c.text << " / " << other;
    }
}

// The term made from a text with a bar still matches that text and not the shorter "a".
TEST(SelectionTermTest, ABarStandsAsAnyOneCharacter) {
    const TWildcardFilter filter(SelectionTerm("a|b"));
    EXPECT_TRUE(filter.Matches("a|b"));
    EXPECT_FALSE(filter.Matches("a"));
}

// Each of "*", "[", "]", a quote and "|" becomes "?", so "a=1&b=[2]" gives "?2?" in place of its
// brackets.
TEST(SelectionTermTest, WithoutSetsEveryMaskCharacterIsAnyOneCharacter) {
    const struct {
        const char* text;
        const char* term;
    } cases[] = {
        {"q=a*b", "\"q=a?b\""},
        {"a=1&b=[2]", "\"a=1&b=?2?\""},
        {"t=\"x\",y", "\"t=?x?,y\""},
        {"x=1|2", "\"x=1?2\""},
        {"", "-?*"},
    };
    // Only MatchesWildcards is checked, since "?" also matches the original character.
    for (const auto& c : cases) {
        EXPECT_EQ(SelectionTermWithoutSets(c.text), c.term) << c.text;
        EXPECT_TRUE(MatchesWildcards(c.text, c.term)) << c.text;
    }
}

} // namespace
} // namespace qfo
