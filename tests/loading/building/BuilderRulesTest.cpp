// The per-record rules of the builder that need no model: filters, rewrites, page tags, own hosts and the
// format of a log's first line.

#include "loading/building/BuilderFilters.h"
#include "loading/building/OwnHosts.h"
#include "loading/building/PageTag.h"
#include "loading/building/UrlRewrites.h"
#include "loading/parsing/LogLineParser.h"
#include "model/Wildcards.h"
#include "support/AddressText.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::Address;

// The file filter " ; ," holds only separators and spaces, so it keeps no term. The other filters
// are never set, and each check is expected to accept, even an empty stem, the "-" referrer and
// status 500. No host-name terms are reported.
TEST(BuilderFilters, AbsentFiltersPassEverything) {
    TBuilderFilters filters;
    filters.SetFileFilter(" ; ,");
    EXPECT_TRUE(filters.PassesFile(""));
    EXPECT_TRUE(filters.PassesQuery("a=1"));
    EXPECT_TRUE(filters.PassesReferrer("-"));
    EXPECT_TRUE(filters.PassesStatus(500));
    EXPECT_TRUE(filters.PassesAddressMasks(true, Address("10.0.0.1")));
    EXPECT_FALSE(filters.HasHostNameTerms());
}

TEST(BuilderFilters, FileQueryReferrerAndStatusTerms) {
    TBuilderFilters filters;
    // Terms are split at ';' or ',', and a leading '-' makes a term an exclusion. "/page.html"
    // passes by "*.html". "/index.html" also matches that, but "-/index*" drops it. "/img.gif"
    // matches no include and fails.
    filters.SetFileFilter("*.html; -/index*");
    filters.SetQueryFilter("-*debug*");
    filters.SetReferrerFilter("*example.com*");
    // The wildcard "2*" covers 200, and 304 passes by its own term. 404 matches neither term, so
    // it fails.
    filters.SetStatusFilter("2*, 304");
    struct Case {
        const char* stem;
        bool passes;
    };
    for (const Case c : {Case{"/page.html", true}, {"/index.html", false}, {"/img.gif", false}})
        EXPECT_EQ(filters.PassesFile(c.stem), c.passes) << c.stem;
    EXPECT_TRUE(filters.PassesQuery("id=4"));
    EXPECT_FALSE(filters.PassesQuery("id=4&debug=1"));
    // An empty text passes a filter with an exclusion, and fails one that only includes.
    EXPECT_TRUE(filters.PassesQuery(""));
    // The referrer filter holds only an include, so both the empty text and the "-" of a missing
    // referrer fail it.
    EXPECT_FALSE(filters.PassesReferrer(""));
    EXPECT_TRUE(filters.PassesReferrer("http://www.example.com/a"));
    EXPECT_FALSE(filters.PassesReferrer("-"));
    EXPECT_TRUE(filters.PassesStatus(200));
    EXPECT_TRUE(filters.PassesStatus(304));
    EXPECT_FALSE(filters.PassesStatus(404));
}

TEST(BuilderFilters, StarDotStandsForStemsWithoutExtension) {
    TBuilderFilters filters;
    // "*." stands for a stem whose last segment has no extension. "/about" and "/dir/" are
    // excluded, and so is "/a.b/c", because its dot lies in a directory name and not in the last
    // segment.
    filters.SetFileFilter("*.htm; -*.");
    struct Case {
        const char* stem;
        bool passes;
    };
    for (const Case c : {Case{"/a.htm", true}, {"/about", false}, {"/dir/", false}, {"/a.b/c", false}})
        EXPECT_EQ(filters.PassesFile(c.stem), c.passes) << c.stem;
    // Setting the filter again replaces the earlier terms, so "/a.htm" now fails. "/trailing."
    // passes, since it ends in the dot itself.
    filters.SetFileFilter("*.");
    for (const Case c : {Case{"/about", true}, {"/a.htm", false}, {"/trailing.", true}})
        EXPECT_EQ(filters.PassesFile(c.stem), c.passes) << c.stem;
}

TEST(BuilderFilters, QuotedTermsKeepTheirSeparators) {
    TBuilderFilters filters;
    // The double quotes keep the comma inside the one term instead of splitting the filter there.
    filters.SetFileFilter("\"/a,b.html\"");
    EXPECT_TRUE(filters.PassesFile("/a,b.html"));
    EXPECT_FALSE(filters.PassesFile("/a"));
}

TEST(BuilderFilters, HostFilterSplitsAddressMasksFromNames) {
    TBuilderFilters filters;
    // Terms that look like address masks go to one list and names to the other. The '-' of an
    // exclusion stays on its term, and each list keeps the order of the filter text.
    filters.SetHostFilter("10.*, *.example.com; -192.168.*, -*.bad.org");
    ASSERT_TRUE(filters.AddressMasks());
    ASSERT_TRUE(filters.HostNames());
    EXPECT_EQ(*filters.AddressMasks(), (std::vector<std::string>{"10.*", "-192.168.*"}));
    EXPECT_EQ(*filters.HostNames(), (std::vector<std::string>{"*.example.com", "-*.bad.org"}));
}

TEST(BuilderFilters, AddressMasksAloneTestOnlyAddressClients) {
    TBuilderFilters filters;
    filters.SetHostFilter("10.*");
    EXPECT_TRUE(filters.PassesAddressMasks(true, Address("10.1.2.3")));
    EXPECT_FALSE(filters.PassesAddressMasks(true, Address("11.1.2.3")));
    // A client without an address (first argument false) is not tested against the masks, so it
    // passes.
    EXPECT_TRUE(filters.PassesAddressMasks(false, TIPAddress{}));
    EXPECT_FALSE(filters.HasHostNameTerms());
}

TEST(BuilderFilters, AddressMasksWaitForTheNameTestWhenNamesExist) {
    TBuilderFilters filters;
    filters.SetHostFilter("10.*, *.example.com");
    EXPECT_TRUE(filters.PassesAddressMasks(true, Address("11.1.2.3")));
}

TEST(BuilderFilters, NameTerms) {
    struct Case {
        const char* filter;
        const char* address; // empty: a client known by name
        const char* hostName;
        bool passes;
    };
    const Case cases[] = {
        // Never resolved: the name is empty and fails an include...
        {"*.example.com", "10.0.0.1", "", false},
        // ...but passes a filter that holds an exclusion.
        {"-*.bad.org", "10.0.0.1", "", true},
        {"*.example.com", "10.0.0.1", "a.example.com", true},
        {"*.example.com", "", "a.example.com", true},
        {"*.example.com", "", "a.other.com", false},
        // Both groups, no exclusion: one match is enough.
        {"10.*, *.example.com", "10.0.0.1", "a.other.com", true},
        {"10.*, *.example.com", "11.0.0.1", "a.example.com", true},
        {"10.*, *.example.com", "11.0.0.1", "a.other.com", false},
        // With an exclusion both groups must pass.
        {"-10.*, *.example.com", "10.0.0.1", "a.example.com", false},
        {"-10.*, *.example.com", "11.0.0.1", "a.example.com", true},
        {"-10.*, *.example.com", "11.0.0.1", "a.other.com", false},
        // A client known by name skips the address group.
        {"10.*, *.example.com", "", "a.example.com", true},
    };
    for (const Case& c : cases) {
        TBuilderFilters filters;
        filters.SetHostFilter(c.filter);
        ASSERT_TRUE(filters.HasHostNameTerms());
        // An empty address text stands for a client known by name; it reaches PassesHostNames as a
        // null address pointer.
        const TIPAddress address = *c.address ? Address(c.address) : TIPAddress{};
        EXPECT_EQ(filters.PassesHostNames(*c.address ? &address : nullptr, c.hostName), c.passes)
            << c.filter << " / " << c.address << " / " << c.hostName;
    }
}

TEST(BuilderFilters, AnInvalidStoredMaskMatchesNothingAndIsToldOnce) {
    test::RecordingPrompter prompter;
    TBuilderFilters filters;
    // The unclosed '[' makes the stored mask invalid, so it matches no stem, not even
    // "/[broken.html". The filter holds no other term, so "/other.html" fails as well.
    filters.SetFileFilter("/[broken*");
    EXPECT_FALSE(filters.PassesFile("/[broken.html"));
    EXPECT_FALSE(filters.PassesFile("/other.html"));
    // One invalid term was stored, so exactly one message is expected at the prompter.
    TellInvalidMasks(prompter);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST(UrlRewrites, FirstMatchingPairReplacesEveryOccurrence) {
    struct Case {
        const char* searches;
        const char* replacements;
        const char* stem;
        const char* expected;
    };
    // Searches and replacements are lines ended by '\r' and paired by position. Only the first
    // search found in the stem applies: "/new/a" misses "/old/" and takes the second pair, giving
    // "/x/a". Scanning resumes after each replacement, so "aabb" with "ab"→"b" becomes "abb", not
    // "bb".
    const Case cases[] = {
        {"/old/\r/new/\r", "/new/\r/x/\r", "/old/a", "/new/a"},
        {"/old/\r/new/\r", "/new/\r/x/\r", "/new/a", "/x/a"},
        {"a\r", "b\r", "banana", "bbnbnb"},
        // The inserted text is not searched again.
        {"a\r", "aa\r", "aXa", "aaXaa"},
        {"ab\r", "b\r", "aabb", "abb"},
        // Empty search texts are skipped; their replacements stay paired with their own lines.
        {"\r/p/\r", "/never/\r/q/\r", "/p/x", "/q/x"},
        // Fewer replacements than searches: the missing one is empty.
        {"/a\r/b\r", "/c\r", "/x/b", "/x"},
        {"X\r", "Y\r", "/x", "/x"},
    };
    for (const Case& c : cases) {
        TUrlRewrites rewrites;
        rewrites.SetSearches(c.searches);
        rewrites.SetReplacements(c.replacements);
        std::string stem = c.stem;
        // Apply changes the stem in place; a stem that no search matches, such as "/x" against
        // "X", is left as it was.
        rewrites.Apply(stem);
        EXPECT_EQ(stem, c.expected) << c.searches << " on " << c.stem;
    }
}

TEST(PageTag, RecognisesTheTagRequestsBehindASiteName) {
    struct Case {
        const char* stem;
        bool multipleSites;
        TTagRequest expected;
    };
    // A tag request is "/qfo_log/qfo_log.gif" or ".js" at the root. A "site:" prefix is accepted
    // only when several sites are logged. A prefix without that flag, a deeper folder, a colon
    // after a slash or a different case each give None.
    const Case cases[] = {
        {"/qfo_log/qfo_log.gif", false, TTagRequest::Image},
        {"/qfo_log/qfo_log.js", false, TTagRequest::Script},
        {"www.example.com:/qfo_log/qfo_log.gif", true, TTagRequest::Image},
        {"www.example.com:/qfo_log/qfo_log.js", true, TTagRequest::Script},
        {"www.example.com:/qfo_log/qfo_log.gif", false, TTagRequest::None},
        {"/shop/qfo_log/qfo_log.gif", false, TTagRequest::None},
        {"/a:b/qfo_log/qfo_log.gif", true, TTagRequest::None},
        {"/QFO_LOG/qfo_log.gif", false, TTagRequest::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecognizeTagRequest(c.stem, c.multipleSites), c.expected) << c.stem;
}

TEST(PageTag, ReadsTheQueryValues) {
    using TTexts = std::vector<std::string_view>;
    struct Case {
        const char* query;
        bool tagged;
        TTexts cookies, paths, resolutions;
    };
    // Values of "uid", "path" and "res" are gathered in order of appearance and kept undecoded, as
    // "%2Fa%2F" shows. "uid=undefined" and "uid=u1" add no cookie, and "&amp;" ends a value just
    // as '&' does. Any non-empty query marks the request as tagged, even "other=1", but the empty
    // one does not.
    const Case cases[] = {
        {"", false, {}, {}, {}},
        {"uid=undefined&res=1280x1024&path=/shop/", true, {}, {"/shop/"}, {"1280x1024"}},
        {"uid=nci/cirw_ml=abc", true, {"nci/cirw_ml=abc"}, {}, {}},
        {"uid=&amp;res=800x600", true, {""}, {}, {"800x600"}},
        {"other=1", true, {}, {}, {}},
        {"path=%2Fa%2F", true, {}, {"%2Fa%2F"}, {}},
        {"path=/a&uid=x&path=/b&res=1&uid=u1&uid=y&res=2", true, {"x", "y"}, {"/a", "/b"}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        const TTagQuery tag = ReadTagQuery(c.query);
        EXPECT_EQ(tag.Tagged, c.tagged) << c.query;
        EXPECT_EQ(tag.Cookies, c.cookies) << c.query;
        EXPECT_EQ(tag.Paths, c.paths) << c.query;
        EXPECT_EQ(tag.Resolutions, c.resolutions) << c.query;
    }
}

TEST(OwnHosts, AlternateSpellings) {
    EXPECT_EQ(AlternateHostName("example.com"), "www.example.com");
    EXPECT_EQ(AlternateHostName("www.example.com"), "example.com");
    EXPECT_EQ(AlternateHostName("WWW.example.com"), "example.com");
    // A "www" inside the name is no leading "www.".
    EXPECT_EQ(AlternateHostName("mywww.example.com"), "www.mywww.example.com");
    EXPECT_EQ(AlternateHostName("wwwexample.com"), "www.wwwexample.com");
}

TEST(OwnHosts, KeepsLinesOfTheOwnSite) {
    // Empty and blank lines are dropped, and each kept host is followed by its other spelling.
    const TOwnHosts own({"example.com", "", "  "});
    EXPECT_EQ(own.Hosts(), (std::vector<std::string>{"example.com", "www.example.com"}));
    EXPECT_TRUE(own.BelongsToSite("example.com", "1.2.3.4 - - x"));
    EXPECT_TRUE(own.BelongsToSite("www.example.com", "1.2.3.4 - - x"));
    // With an empty host name, the log line itself is searched. An own host standing as a field of
    // the line, here at its end, makes the line belong.
    EXPECT_TRUE(
        own.BelongsToSite("", "other 1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200 5 \"-\" \"a\" www.example.com"));
    // The host comparison is case-sensitive, so "Example.com" fails. "example.org" in the line is
    // no own host, so the other line fails too.
    EXPECT_FALSE(own.BelongsToSite("Example.com", "1.2.3.4 - -"));
    EXPECT_FALSE(own.BelongsToSite("other.org", "1.2.3.4 - - example.org"));
    // Lines that are all blank leave no host, so the list is empty.
    EXPECT_TRUE(TOwnHosts({"", " "}).Empty());
}

} // namespace
} // namespace qfo
