#include "model/Wildcards.h"

#include "model/Mask.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool expected;
};

TEST(Mask, MatchesStarsQuestionMarksAndSets) {
    const MatchCase cases[] = {
        {"index.html", "*.html", true},
        {"index.htm", "*.html", false},
        {"INDEX.HTML", "index.*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a\xC3\xA4"
         "c",
         "a?c", true},                  // one character of UTF-8 text
        {"\xC3\xA4", "\xC3\x84", true}, // Latin-1 letters ignore case too
        {"aXbYc", "a*b*c", true},
        {"abcbd", "*b?", true},
        {"abcb", "*b?", false},
        {"mississippi", "m*iss*ppi", true},
        {"b", "[abc]", true},
        {"B", "[abc]", true},
        {"d", "[abc]", false},
        {"k", "[a-m]", true},
        {"K", "[a-m]", true},
        {"n", "[a-m]", false},
        {"n", "[!a-m]", true},
        {"c", "[!a-m]", false},
        {"-", "[a-]", true},
        {"-", "[-z]", true},
        {"x", "[]", false},
        {"x", "[!]", true},
        {"file[1].txt", "file?1?.txt", true},
        {"a*b", "a\\*b", false}, // no escape: the backslash is a character
        {"log2009.txt", "log[0-9][0-9][0-9][0-9].txt", true},
        {"log20x9.txt", "log[0-9][0-9][0-9][0-9].txt", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchesMask(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
}

TEST(Mask, AnUnclosedSetIsAnError) {
    for (const char* mask : {"[abc", "*.[ht", "[!", "a]b[", "[a-"}) {
        EXPECT_FALSE(IsValidMask(mask)) << mask;
        EXPECT_THROW(MatchesMask("abc", mask), EMaskError) << mask;
    }
    try {
        CheckMask("[x");
        FAIL() << "no error";
    } catch (const EMaskError& error) {
        EXPECT_STREQ(error.what(), "Invalid mask");
    }
    EXPECT_TRUE(IsValidMask("a]b"));
}

TEST(Wildcards, SplitsOutsideQuotesAndDropsEmptyEntries) {
    struct Case {
        const char* filter;
        std::vector<std::string_view> expected;
    };
    const Case cases[] = {
        {"*.html, -index*;*.php", {"*.html", "-index*", "*.php"}},
        {"  a ,, ;b  ", {"a ", "b  "}},
        {"\"a,b\", 'c;d', e", {"\"a,b\"", "'c;d'", "e"}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"", {}},
        {" , ; ", {}},
        {"\"open, quote", {"\"open, quote"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitWildcardFilter(c.filter), c.expected) << c.filter;
}

TEST(Wildcards, IncludesExclusionsAndExceptions) {
    const MatchCase cases[] = {
        // An include and an exclusion.
        {"page.html", "*.html, -index*", true},
        {"index.html", "*.html, -index*", false},
        {"img.gif", "*.html, -index*", false},
        // Only an exclusion: nothing needs to be included.
        {"a.gif", "-*.gif", false},
        {"a.html", "-*.gif", true},
        // An include with an exception.
        {"admin.php", "*.php|admin*", false},
        {"shop.php", "*.php|admin*", true},
        // An exclusion with an exception (a leading "-" of the exception is dropped).
        {"logo.gif", "-*.gif|logo*", true},
        {"x.gif", "-*.gif|-logo*", false},
        {"logo.gif", "-*.gif|-logo*", true},
        // The exception of the second entry meets no result of its own entry.
        {"index.gif", "-*.gif, *.html|index*", false},
        // Exceptions override what earlier entries found.
        {"x.gif", "-x*, -*.gif|*", true},
        {"x.html", "x*, *.html|*", false},
        // Masks are trimmed and lose surrounding double quotes; single quotes stay.
        {"my page.html", "\"my page.html\"", true},
        {"my page.html", "- \"my page.html\" ", false},
        {"a,b", "\"a,b\"", true},
        {"ab", "'ab'", false},
        // Empty masks and a lone "-" decide nothing.
        {"x", "-", true},
        {"x", "|x", true},
        // Case is ignored, in the characters before the first wildcard too.
        {"INDEX.HTML", "*.html", true},
        {"Index.html", "index*", true},
        {"ind", "index*", false},
        {"\xC3\xA4x.html", "\xC3\x84?.html", true},
        {"66.249.1.2", "66.249.*", true},
        {"66.24.1.2", "66.249.*", false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MatchesWildcards(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
        EXPECT_EQ(TWildcardFilter(c.pattern).Matches(c.text), c.expected) << c.text << " ~ " << c.pattern;
    }
}

TEST(Wildcards, EmptyTexts) {
    const MatchCase filters[] = {
        {"", "*", true}, {"", " -*.gif", true}, {"", "", true}, {"", "*.html", false}, {"", " *", false},
    };
    for (const MatchCase& c : filters) {
        EXPECT_EQ(MatchesWildcards(c.text, c.pattern), c.expected) << '"' << c.pattern << '"';
        EXPECT_EQ(TWildcardFilter(c.pattern).Matches(c.text), c.expected) << '"' << c.pattern << '"';
    }

    EXPECT_TRUE(MatchesWildcardList("", std::vector<std::string>{"*"}));
    EXPECT_FALSE(MatchesWildcardList("", std::vector<std::string>{"*", "*"}));
    EXPECT_FALSE(MatchesWildcardList("", std::vector<std::string>{}));
    EXPECT_TRUE(MatchesWildcardList("x", std::vector<std::string>{}));
}

TEST(Wildcards, ExtendedListReportsExclusions) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
        bool expected, hasExclusion;
    };
    const Case cases[] = {
        {"", {"*.html", "-*.gif"}, true, true},
        {"", {"*.html"}, false, false},
        {"a.gif", {"*.html", "-*.gif"}, false, true},
        {"a.html", {"*.html", " -*.gif"}, true, false}, // only a leading "-" counts
    };
    for (const Case& c : cases) {
        bool hasExclusion = !c.hasExclusion;
        EXPECT_EQ(MatchesWildcardListEx(c.text, c.entries, hasExclusion), c.expected) << c.text;
        EXPECT_EQ(hasExclusion, c.hasExclusion) << c.text;
    }
}

TEST(Wildcards, TypedFiltersWithAMalformedMaskAreRefused) {
    for (const char* filter : {"*.html, [abc", "-[x", "*.php|[a", "\"[q\""})
        EXPECT_THROW(CheckWildcardFilter(filter), EMaskError) << filter;
    EXPECT_NO_THROW(CheckWildcardFilter("*.html, -[ab]*|\"x*\""));
}

TEST(Wildcards, AStoredMalformedMaskMatchesNothingAndIsToldOnce) {
    test::RecordingPrompter earlier; // warnings that other tests of this process left untold
    TellInvalidMasks(earlier);
    test::RecordingPrompter prompter;
    EXPECT_FALSE(MatchesWildcards("abc", "[abc"));
    EXPECT_TRUE(MatchesWildcards("abc", "-[abc"));     // an exclusion that matches nothing
    EXPECT_TRUE(MatchesWildcards("abc", "[abc, abc")); // the valid include still matches
    EXPECT_TRUE(MatchesWildcards("abc", "a*|[zz"));    // the exception matches nothing
    TellInvalidMasks(prompter);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_NE(prompter.messages[0].find("[abc"), std::string::npos);
    EXPECT_NE(prompter.messages[1].find("[zz"), std::string::npos);
}

TEST(Wildcards, AFilterSplitOnceKeepsItsTextThroughCopiesAndMoves) {
    test::RecordingPrompter prompter;
    std::vector<TWildcardFilter> filters;
    {
        // Short texts live inside the string object, so a filter that viewed a moved string would break.
        TWildcardFilter original("a*|[zy");
        filters.push_back(original);
        filters.push_back(std::move(original));
        TWildcardFilter assigned;
        assigned = filters.front();
        filters.push_back(assigned);
    }
    filters.reserve(100); // moves them again
    for (const TWildcardFilter& filter : filters) {
        EXPECT_TRUE(filter.Matches("abc"));
        EXPECT_FALSE(filter.Matches("xbc"));
    }
    TellInvalidMasks(prompter);
    EXPECT_EQ(prompter.messages.size(), 1u) << "the malformed exception is told once";
}

} // namespace
} // namespace qfo
