// The shipped agent files ("SpiderList.dat", "OS.dat", "UserAgent.dat") against agents that others
// classified: the npm package crawler-user-agents and Debian's uap-core test tables.
#include "model/CsUserAgent.h"
#include "model/Globals.h"
#include "model/IDList.h"
#include "support/TempFolder.h"
#include "support/UapTestCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qfo {
namespace {

using ::testing::IsEmpty;

// SourceData ends in a slash so that file names such as "SpiderList.dat" can be appended to it
// directly; both paths come from build-time macros.
const std::string SourceData = QFO_SOURCE_DATA "/";
const std::string CrawlerList = QFO_TOOL_INPUTS "/crawler-user-agents/crawler-user-agents.json";

// uap-core test tables with browser cases, read through ReadUapCases; both the spider-share test
// and the naming test walk all four of them.
const char* const BrowserTables[] = {
    "tests/test_ua.yaml",
    "test_resources/pgts_browser_list.yaml",
    "test_resources/firefox_user_agent_strings.yaml",
    "test_resources/opera_mini_user_agent_strings.yaml",
};
const char* const OSTables[] = {"tests/test_os.yaml", "test_resources/additional_os_tests.yaml"};

// uap-core browser families and the names of "UserAgent.dat" that stand for them; other families are not
// checked.
const std::map<std::string, std::string> BrowserFamilies = {
    {"Chrome", "Chrome"},
    {"Chrome Mobile", "Chrome"},
    {"Chrome Mobile iOS", "Chrome"},
    {"Chromium", "Chromium"},
    {"Edge", "Edge"},
    {"Edge Mobile", "Edge"},
    {"Firefox", "Firefox"},
    {"Firefox Mobile", "Firefox"},
    {"Firefox iOS", "Firefox"},
    {"Firefox Beta", "Firefox"},
    {"Firefox Alpha", "Firefox"},
    {"Safari", "Safari"},
    {"Mobile Safari", "Safari"},
    {"Opera", "Opera"},
    {"Opera Mobile", "Opera"},
    {"Opera Mini", "Opera Mini"},
    {"Samsung Internet", "Samsung Internet"},
    {"IE", "Internet Explorer"},
    {"IE Mobile", "Internet Explorer"},
    {"Yandex Browser", "Yandex Browser"},
    {"Vivaldi", "Vivaldi"},
    {"UC Browser", "UC Browser"},
    {"SeaMonkey", "SeaMonkey"},
    {"Camino", "Camino"},
    {"Netscape", "Netscape"},
    {"Konqueror", "Konqueror"},
    {"Pale Moon", "Pale Moon"},
    {"Iceweasel", "Iceweasel"},
    {"Maxthon", "Maxthon"},
    {"Galeon", "Galeon"},
    {"Epiphany", "Epiphany"},
    {"Lynx", "Lynx"},
    {"Links", "Links"},
    {"Amazon Silk", "Silk"},
    {"Puffin", "Puffin"},
    {"QQ Browser", "QQ Browser"},
    {"QQ Browser Mobile", "QQ Browser"},
    {"Coc Coc", "Coc Coc"},
    {"Whale", "Whale"},
    {"MyIE2", "MyIE2"},
    {"Crazy Browser", "Crazy Browser"},
    {"Avant Browser", "Avant Browser"},
    {"Thunderbird", "Thunderbird"},
    {"Midori", "Midori"},
    {"HeadlessChrome", "Headless Chrome"},
};

// Browsers driven by programs rather than people; crawlers use them, and the crawler list names them.
const std::set<std::string> AutomationFamilies = {"HeadlessChrome"};

// uap-core OS families and the "OS.dat" names that stand for them; several Linux distributions
// share "Linux". Windows is absent here because ExpectedOS names it by version, and a family found
// in neither map is not checked.
const std::map<std::string, std::string> OSFamilies = {
    {"iOS", "iOS"},
    {"Android", "Android"},
    {"Mac OS X", "macOS"},
    {"Chrome OS", "ChromeOS"},
    {"Linux", "Linux"},
    {"Ubuntu", "Linux"},
    {"Debian", "Linux"},
    {"Fedora", "Linux"},
    {"Red Hat", "Linux"},
    {"Gentoo", "Linux"},
    {"Mandriva", "Linux"},
    {"CentOS", "Linux"},
    {"Linux Mint", "Linux"},
    {"FreeBSD", "FreeBSD"},
    {"OpenBSD", "OpenBSD"},
    {"NetBSD", "NetBSD"},
    {"Solaris", "Solaris"},
    {"Windows Phone", "Windows Phone"},
    {"Windows Mobile", "Windows Mobile"},
    {"BlackBerry OS", "BlackBerry"},
    {"BlackBerry Tablet OS", "BlackBerry"},
    {"Symbian OS", "Symbian"},
    {"KaiOS", "KaiOS"},
    {"Tizen", "Tizen"},
    {"webOS", "webOS"},
    {"WatchOS", "watchOS"},
    {"tvOS", "tvOS"},
};

// uap-core names Windows releases by their major version ("8" with minor "1" for 8.1).
const std::map<std::string, std::string> WindowsVersions = {
    {"10", "Windows 10/11"},    {"8.1", "Windows 8.1"}, {"8", "Windows 8"},       {"7", "Windows 7"},
    {"Vista", "Windows Vista"}, {"XP", "Windows XP"},   {"2000", "Windows 2000"}, {"NT", "Windows NT"},
    {"ME", "Windows ME"},       {"98", "Windows 98"},   {"95", "Windows 95"},     {"CE", "Windows CE"},
    {"3.1", "Windows 3.x"},
};

// An empty result means the case has no expected name, which every caller treats as a reason to
// skip the case.
std::string NameOf(const std::map<std::string, std::string>& names, const std::string& key) {
    const auto found = names.find(key);
    return found == names.end() ? std::string() : found->second;
}

std::string ExpectedBrowser(const test::TUapCase& c) {
    return NameOf(BrowserFamilies, c.Family);
}

std::string ExpectedOS(const test::TUapCase& c) {
    // The major "8" with minor "1" is joined into the key "8.1". Major "10" gives "Windows 10/11",
    // and a major missing from WindowsVersions gives an empty name, so that case is skipped.
    if (c.Family == "Windows")
        return NameOf(WindowsVersions, c.Major == "8" && c.Minor == "1" ? "8.1" : c.Major);
    return NameOf(OSFamilies, c.Family);
}

// The JSON string that begins at the quote at json[at]; at ends after its closing quote.
std::string JsonString(std::string_view json, std::size_t& at) {
    std::string value;
    // Stops at the first unescaped quote; for an unterminated string it stops at the end of the
    // text and takes the rest.
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        // The character after a backslash is read as the escape; a backslash that ends the text
        // adds nothing.
        if (json[at] == '\\' && ++at < json.size()) {
            if (json[at] == 'u')
                throw std::runtime_error("\\u escapes are not expected in the crawler list");
            // The escapes in "bfnrt" become their control characters, and any other escaped
            // character stands for itself, so the input a\"b gives a"b and \/ gives /.
            const std::string_view escapes = "bfnrt", meanings = "\b\f\n\r\t";
            const std::size_t escape = escapes.find(json[at]);
            value += escape == std::string_view::npos ? json[at] : meanings[escape];
        } else {
            value += json[at];
        }
    }
    // Steps past the closing quote so that the caller's next search starts after this string.
    ++at;
    return value;
}

// Every example agent ("instances") of the crawler list.
std::vector<std::string> CrawlerInstances() {
    const std::string json = test::ReadFile(CrawlerList);
    std::vector<std::string> agents;
    std::size_t at = 0;
    // Each "instances" key is followed to its array. Because JsonString consumes whole strings, a
    // ']' inside an agent does not end the array early.
    while ((at = json.find("\"instances\"", at)) != std::string::npos) {
        if ((at = json.find('[', at)) == std::string::npos)
            break;
        // find_first_of lands either on the next string's opening quote or on the array's closing
        // bracket. Strings are read until it lands on the bracket, and the outer search then
        // resumes from there.
        while ((at = json.find_first_of("\"]", at)) != std::string::npos && json[at] == '"')
            agents.push_back(JsonString(json, at));
    }
    return agents;
}

bool IsSpider(const std::string& agent) {
    TCsUserAgentItem item(agent);
    return item.IsSpider();
}

class ShippedSpiderList : public ::testing::Test {
protected:
    // Runs once before the suite's tests and loads the shipped list into the global
    // SpiderAgentList; the teardown leaves that global loaded from no lines afterwards.
    static void SetUpTestSuite() { SpiderAgentList.LoadFromFile(SourceData + "SpiderList.dat"); }
    static void TearDownTestSuite() { SpiderAgentList.LoadFromLines({}); }
};

TEST_F(ShippedSpiderList, EveryAgentOfTheCrawlerListIsASpider) {
    const std::vector<std::string> agents = CrawlerInstances();
    // The floor keeps a wrong path or a changed file layout from producing few or no agents, which
    // would let the empty-misses check pass without testing anything.
    ASSERT_GT(agents.size(), 1000u) << CrawlerList;
    std::vector<std::string> missed;
    for (const std::string& agent : agents)
        if (!IsSpider(agent))
            missed.push_back(agent);
    RecordProperty("crawler_agents", static_cast<int>(agents.size()));
    EXPECT_THAT(missed, IsEmpty());
}

TEST_F(ShippedSpiderList, AtMostOnePercentOfBrowsersAreSpiders) {
    std::set<std::string> markedSpiders;
    // Agents that uap-core's device table files under "Spider" are left out of the browser tables
    // below, since they are crawlers there as well.
    for (const test::TUapCase& c : test::ReadUapCases("tests/test_device.yaml"))
        if (c.Family == "Spider")
            markedSpiders.insert(c.Agent);
    ASSERT_FALSE(markedSpiders.empty());
    for (const char* table : BrowserTables) {
        int browsers = 0;
        std::vector<std::string> spiders;
        for (const test::TUapCase& c : test::ReadUapCases(table)) {
            // A case counts as a browser only if its family is mapped in BrowserFamilies, is not
            // an automation family and is not a marked spider.
            if (ExpectedBrowser(c).empty() || AutomationFamilies.contains(c.Family) ||
                markedSpiders.contains(c.Agent))
                continue;
            ++browsers;
            if (IsSpider(c.Agent))
                spiders.push_back(c.Agent);
        }
        // ASSERT stops the whole test at the first table with too few browsers, and the tables
        // after it are not checked.
        ASSERT_GT(browsers, 100) << table;
        // The percentage of counted browsers that the spider list catches. For example, 3 of 400
        // gives 0.75 and passes, while 5 of 400 gives 1.25 and fails.
        const double share = 100.0 * static_cast<double>(spiders.size()) / browsers;
        RecordProperty(table, std::to_string(spiders.size()) + " of " + std::to_string(browsers));
        // The message is streamed only when the expectation fails, that is, when share is above 1,
        // so spiders then holds at least one agent for front().
        EXPECT_LE(share, 1.0) << table << ": " << spiders.size() << " of " << browsers << ", first "
                              << spiders.front();
    }
}

// Share of the cases with an expected name that the patterns map to it, with the first misses.
void ExpectNamesMostlyFound(const char* table, const std::string& patternFile,
                            std::string (*expected)(const test::TUapCase&)) {
    TIDListList patterns;
    // A fresh pattern list is loaded for each call, so the browser and OS pattern files never
    // share one list.
    patterns.LoadFromFile(SourceData + patternFile);
    int checked = 0;
    std::vector<std::string> misses;
    for (const test::TUapCase& c : test::ReadUapCases(table)) {
        const std::string name = expected(c);
        if (name.empty())
            continue;
        ++checked;
        const std::string& found = patterns.FindBestMatch(c.Agent).Name;
        if (found != name)
            misses.push_back(name + " as " + found + ": " + c.Agent);
    }
    // An ASSERT in this helper returns only from the helper, so the caller's loop still goes on to
    // the next table.
    ASSERT_GT(checked, 10) << table;
    // The percentage of checked cases that matched. For example, 200 checked with 6 misses gives
    // 97 and passes, and with 11 misses gives 94.5 and fails. On a failure, misses is never empty,
    // so front() in the message has an element.
    const double share = 100.0 * (checked - static_cast<double>(misses.size())) / checked;
    ::testing::Test::RecordProperty(table, std::to_string(share) + "% of " + std::to_string(checked));
    EXPECT_GE(share, 95.0) << table << ": " << misses.size() << " of " << checked << " missed, first "
                           << misses.front();
}

TEST(ShippedPatternFiles, BrowsersOfKnownFamiliesGetTheirName) {
    for (const char* table : BrowserTables)
        ExpectNamesMostlyFound(table, "UserAgent.dat", ExpectedBrowser);
}

TEST(ShippedPatternFiles, OperatingSystemsOfKnownFamiliesGetTheirName) {
    for (const char* table : OSTables)
        ExpectNamesMostlyFound(table, "OS.dat", ExpectedOS);
}

} // namespace
} // namespace qfo
