#include "model/CsUserAgent.h"
#include "model/Globals.h"
#include "model/IntIDList.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

const char* const EdgeAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/70.0.3538.102 Safari/537.36 Edge/18.18362";

std::vector<std::string> Names(const TIDListList& list) {
    std::vector<std::string> names;
    for (const TIDListItem* row : list)
        names.push_back(row->Pattern + "=" + row->Name);
    return names;
}

TEST(PatternFile, RowsInFileOrderAfterTheUnknownRow) {
    test::ScopedDataFolder folder;
    const std::string file = folder / "OS.dat";
    test::WriteFile(file, "\xEF\xBB\xBF# operating systems\r\n"
                          "Windows NT 10.0\tWindows 10\r\n"
                          "\r\n"
                          "no tab here\r\n"
                          "\tNo pattern\r\n"
                          "No name\t\r\n"
                          "Linux\tLinux\tdesktop\r\n"
                          "Windows NT 10.0\tDuplicate\n"
                          "Mac OS X\tmacOS");
    TIDListList list;
    list.LoadFromFile(file);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"=[ Unknown ]", "Windows NT 10.0=Windows 10", "Linux=Linux\tdesktop",
                                        "Windows NT 10.0=Duplicate", "Mac OS X=macOS"}));
    EXPECT_EQ(list.FindBestMatch("X (Windows NT 10.0)").Name, "Windows 10") << "the first of equal rows";
}

TEST(PatternFile, MissingFileIsReportedAndLeavesTheUnknownRow) {
    test::ScopedDataFolder folder;
    test::RecordingPrompter prompter;
    TIDListList list;
    list.LoadFromLines({"Linux\tLinux"});
    const std::string file = folder / "UserAgent.dat";
    list.LoadFromFile(file, prompter);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"=[ Unknown ]"}));
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{"File not found \"" + file + "\""}));
    EXPECT_EQ(list.FindBestMatch("Linux").Name, "[ Unknown ]");
}

TEST(PatternFile, BestMatch) {
    struct {
        std::vector<std::string> rows;
        const char* agent;
        const char* name;
    } const cases[] = {
        {{"Firefox/\tFirefox", "Firefox/3\tFirefox 3"}, "Mozilla/5.0 Firefox/3.6", "Firefox 3"},
        {{"Firefox/3\tFirefox 3", "Firefox/\tFirefox"}, "Mozilla/5.0 Firefox/3.6", "Firefox 3"},
        {{"Windows NT 6.1\tWindows 7"}, "Mozilla/4.0+(compatible;+MSIE+8.0;+Windows+NT+6.1)", "Windows 7"},
        {{"Chrome/\tChrome", "Safari/\tSafari"}, "Opera/9.80", "[ Unknown ]"},
        {{"firefox\tFirefox"}, "Firefox/3", "[ Unknown ]"}, // case-sensitive
        {{"Edge/\tEdge", "AppleWebKit/\tWebKit", "Chrome/\tChrome"}, EdgeAgent, "Edge"},
        {{"AppleWebKit/\tWebKit", "Edge/\tEdge", "Chrome/\tChrome"}, EdgeAgent, "WebKit"},
        {{"Chrome/\tChrome", "Edge/\tEdge", "AppleWebKit/\tWebKit"}, EdgeAgent, "Chrome"},
        {{"Chrome/\tChrome", "AppleWebKit/\tWebKit", "Edge/\tEdge"}, EdgeAgent, "WebKit"},
    };
    for (const auto& c : cases) {
        TIDListList list;
        list.LoadFromLines(c.rows);
        EXPECT_EQ(list.FindBestMatch(c.agent).Name, c.name) << c.agent << " with " << c.rows.front();
    }
}

TEST(UserAgent, MapsToInternedNames) {
    TIDListList osPatterns;
    TIDListList browserPatterns;
    osPatterns.LoadFromLines({"Windows NT 6.1\tWindows 7", "Linux\tLinux"});
    browserPatterns.LoadFromLines({"Firefox/\tFirefox", "MSIE 8\tInternet Explorer 8"});
    TOperatingSystemList operatingSystems;
    TUserAgentList browsers;
    TOperatingSystemItem* unknownOS = operatingSystems.FindOrAddKey(osPatterns.GetItem(0)->Name);
    TUserAgentItem* unknownBrowser = browsers.FindOrAddKey(browserPatterns.GetItem(0)->Name);
    TCsUserAgentList agents;
    agents.SetSorted(true);

    const auto map = [&](std::string_view text) {
        TCsUserAgentItem* agent = agents.FindOrAddKey(text);
        MapUserAgent(*agent, operatingSystems, browsers, osPatterns, browserPatterns);
        return agent;
    };
    const TCsUserAgentItem* ie = map("Mozilla/4.0+(compatible;+MSIE+8.0;+Windows+NT+6.1)");
    EXPECT_EQ(ie->OperatingSystem->Text, "Windows 7");
    EXPECT_EQ(ie->Browser->Text, "Internet Explorer 8");
    const TCsUserAgentItem* firefox = map("Mozilla/5.0 (X11; Linux x86_64) Firefox/99.0");
    const TCsUserAgentItem* other = map("Mozilla/5.0 (Windows NT 6.1) Firefox/3.6");
    EXPECT_EQ(firefox->Browser, other->Browser) << "names are interned";
    const TCsUserAgentItem* nothing = map("curl/8.0");
    EXPECT_EQ(nothing->OperatingSystem, unknownOS);
    EXPECT_EQ(nothing->Browser, unknownBrowser);
    EXPECT_EQ(operatingSystems.Count(), 3);
    EXPECT_EQ(operatingSystems.GetItem(0), unknownOS) << "the unsorted list keeps the first-seen order";

    TCsUserAgentItem* again = agents.FindOrAddKey("curl/8.0");
    again->OperatingSystem = unknownOS;
    osPatterns.LoadFromLines({"curl\tTool"});
    MapUserAgent(*again, operatingSystems, browsers, osPatterns, browserPatterns);
    EXPECT_EQ(again->OperatingSystem, unknownOS) << "an agent is mapped once";
}

TEST(StatusFile, NumbersAndNames) {
    test::ScopedDataFolder folder;
    const std::string file = folder / "Statuses.dat";
    test::WriteFile(file,
                    "# status\r\n200\tOK\r\n404\tNot Found\r\nabc\tWord\r\n99999999999999999999\tHuge\r\n"
                    "301\t\r\n\tNo number\r\n 500 \tServer Error\r\n200\tDuplicate\n");
    TIntIDListList statuses;
    statuses.LoadFromFile(file);
    std::vector<std::string> rows;
    for (const TIntIDListItem* row : statuses)
        rows.push_back(std::to_string(row->Value) + "=" + row->Name);
    EXPECT_EQ(rows, (std::vector<std::string>{"0=[ Unknown ]", "200=OK", "404=Not Found", "500=Server Error",
                                              "200=Duplicate"}));
    EXPECT_EQ(statuses.FindOrAdd(200)->Name, "OK");
    TIntIDListItem* added = statuses.FindOrAdd(418);
    EXPECT_EQ(added->Value, 418);
    EXPECT_EQ(added->Name, "");
    EXPECT_EQ(statuses.FindOrAdd(418), added);
    EXPECT_EQ(statuses.Count(), 6);

    EXPECT_THROW(statuses.LoadFromFile(folder / "missing.dat"), std::runtime_error);
    EXPECT_EQ(statuses.Count(), 1) << "only the unknown row is left";
}

TEST(SpiderAgents, EntriesAndMatching) {
    TSpiderAgentList spiders;
    spiders.LoadFromLines({"GoogleBot", "[Mozilla/4.0]", "", "[]", "[x]", "slurp"});
    const std::vector<std::pair<std::string, bool>> entries = {{"googlebot", false}, {"[mozilla/4.0]", true},
                                                               {"", false},          {"[]", false},
                                                               {"[x]", true},        {"slurp", false}};
    ASSERT_EQ(spiders.Count(), static_cast<int>(entries.size()));
    for (int i = 0; i < spiders.Count(); ++i) {
        EXPECT_EQ(spiders.Entries()[i].Text, entries[i].first);
        EXPECT_EQ(spiders.Entries()[i].Flag, entries[i].second) << entries[i].first;
    }
    struct {
        const char* agent;
        bool spider;
    } const cases[] = {
        {"Mozilla/5.0 (compatible; Googlebot/2.1)", true}, // an upper-case entry still matches
        {"Mozilla/4.0", true},                             // an exact entry: the whole agent
        {"MOZILLA/4.0", true},
        {"Mozilla/4.0 (compatible; MSIE 8.0)", false},
        {"x", true},
        {"[]", true}, // "[]" is too short to be exact: a substring entry
        {"Mozilla/5.0 Firefox", false},
        {"Yahoo! SLURP", true}, // an entry that ends the agent
        {"slur", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spiders.Matches(c.agent), c.spider) << c.agent;
}

TEST(SpiderAgents, AgentVerdictIsCachedUntilReset) {
    const TSpiderAgentList saved = SpiderAgentList;
    SpiderAgentList.LoadFromLines({"crawler"});
    TCsUserAgentItem agent("MyCrawler/1.0");
    EXPECT_EQ(agent.SpiderState, TCsUserAgentItem::SpiderUndecided);
    EXPECT_TRUE(agent.IsSpider());
    EXPECT_EQ(agent.SpiderState, TCsUserAgentItem::Spider);
    SpiderAgentList.LoadFromLines({});
    EXPECT_TRUE(agent.IsSpider()) << "decided once";
    agent.ResetSpiderState();
    EXPECT_FALSE(agent.IsSpider());
    EXPECT_EQ(agent.SpiderState, TCsUserAgentItem::NotSpider);
    SpiderAgentList = saved;
}

TEST(SpiderDomains, AddressAndNameEntries) {
    TSpiderDomainList spiders;
    spiders.LoadFromLines(
        {"66.249.*", "", "CRAWL", "2001:db8:*", "1.2.3.4, 5.6.7.8", "*.example.com", "fd00:ab12:*"});
    const bool flags[] = {true, false, false, true, false, false, true};
    for (int i = 0; i < spiders.Count(); ++i)
        EXPECT_EQ(spiders.Entries()[i].Flag, flags[i]) << spiders.Entries()[i].Text;

    TIPAddress google, other, v6, nearGoogle, v6Listed, nearV6Listed;
    ASSERT_TRUE(StrToIP("66.249.1.2", google));
    ASSERT_TRUE(StrToIP("10.0.0.1", other));
    ASSERT_TRUE(StrToIP("2001:db8::1", v6));
    ASSERT_TRUE(StrToIP("66.250.1.2", nearGoogle));
    ASSERT_TRUE(StrToIP("fd00:ab12::1", v6Listed));
    ASSERT_TRUE(StrToIP("fd00:ab13::1", nearV6Listed));
    struct {
        const TIPAddress* address;
        const char* name;
        bool spider;
    } const cases[] = {
        {&google, "", true},
        {&other, "", false},
        {&other, "Crawl-1.Search.Net", true}, // name entries test the lower-cased resolved name
        {nullptr, "crawler.net", true},
        {nullptr, "66.249.1.2", false}, // address entries test addresses only
        {&v6, "", true},
        {&google, "host.example.net", true}, // a name that no entry lists leaves the address to decide
        {&nearGoogle, "", false},            // the same first characters, another entry's start
        {&v6Listed, "", true},
        {&nearV6Listed, "", false},
        {nullptr, "www.example.com", false}, // "*" is no wildcard in a name entry
        {nullptr, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spiders.Matches(c.address, c.name), c.spider)
            << (c.address ? IPToStr(*c.address) : std::string("-")) << " " << c.name;

    TSpiderDomainList everyone;
    everyone.LoadFromLines({"*"});
    EXPECT_TRUE(everyone.Matches(&other, ""));
    EXPECT_TRUE(everyone.Matches(&v6, ""));
    EXPECT_FALSE(everyone.Matches(nullptr, "host.example.com"))
        << "clients without an address are not tested";
}

TEST(SpiderLists, FileRoundTripAndMissingFile) {
    test::ScopedDataFolder folder;
    const std::string file = folder / "SpiderList.dat";
    test::WriteFile(file, "\xFF\xFE" + std::string("B\0o\0t\0\r\0\n\0[\0A\0]\0", 16));
    TSpiderAgentList spiders;
    spiders.LoadFromFile(file);
    ASSERT_EQ(spiders.Count(), 2) << "UTF-16 with a byte-order mark";
    spiders.Add("  Extra Spider ");
    spiders.SaveToFile(file);
    EXPECT_EQ(test::ReadFile(file), "bot\r\n[a]\r\n  extra spider \r\n");
    TSpiderAgentList reread;
    reread.LoadFromFile(file);
    EXPECT_EQ(reread.Count(), 3);
    EXPECT_TRUE(reread.Entries()[1].Flag);
    EXPECT_THROW(reread.LoadFromFile(folder / "SpiderDomains.dat"), std::runtime_error);
    EXPECT_EQ(reread.Count(), 0);
}

} // namespace
} // namespace qfo
