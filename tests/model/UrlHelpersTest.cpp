#include "model/UrlHelpers.h"

#include "platform/WebBrowser.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace qfo {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

TEST(UrlHelpers, URLDecode) {
    const Case cases[] = {
        {"a+b%41%zz%00c", "a bAc"},
        {"%2B+%2b", "+ +"},
        {"100%", "100"},
        {"%4", ""},
        {"%e4%C3%A4", "\xE4\xC3\xA4"},
        {"line%0Abreak%09tab\x01raw", "line break tab raw"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLDecode(c.input), c.expected) << c.input;
}

TEST(UrlHelpers, RootPathAndExtension) {
    const Case roots[] = {
        {"http://www.x.com/a/b.html", "http://www.x.com/"},
        {"http://www.x.com", "http://www.x.com"},
        {"/a/b", "/a/"},
        {"//host/x", "//host/"},
        {"a", "a"},
        {"", ""},
    };
    for (const Case& c : roots)
        EXPECT_EQ(ExtractURLRoot(c.input), c.expected) << c.input;
    const Case paths[] = {{"/a/b.html", "/a/"}, {"http://x.com", "http://"}, {"page", "/"}, {"", "/"}};
    for (const Case& c : paths)
        EXPECT_EQ(ExtractURLPath(c.input), c.expected) << c.input;
    const Case extensions[] = {
        {"/a/b.html", ".html"},
        {"/a/b.php?x=1", ".php"},
        {"/a/b.php?x=1.5", ".5"},
        {"/a.b/c", ""},
        {"/a/b.gif#top", ".gif"},
        {"b.x\\y", ".x"},
        {"/a/", ""},
        {"noext", ""},
    };
    for (const Case& c : extensions)
        EXPECT_EQ(ExtractURLFileExt(c.input), c.expected) << c.input;
}

TEST(UrlHelpers, QueryValues) {
    struct QueryCase {
        const char* url;
        const char* name;
        const char* expected;
    };
    const QueryCase cases[] = {
        {"/s?q=Hello+World&x=1", "q", "hello+world"},
        {"/s?x=1&q=ABC", "q", "abc"},
        {"/s?x=1&q=", "q", ""},
        {"/s?xq=1", "q", ""},
        {"/s?Q=1", "q", ""},
        {"/s?p=1&q=2&q=3", "q", "2"},
    };
    for (const QueryCase& c : cases)
        EXPECT_EQ(ExtractQueryValue(c.url, c.name), c.expected) << c.url;
}

TEST(UrlHelpers, CountryCodes) {
    const Case cases[] = {{"www.example.co.uk", "gb"}, {"host.UK", "gb"}, {"a.de", "de"},
                          {"localhost", ""},           {"host.", ""},     {"a.Fr", "Fr"}};
    for (const Case& c : cases)
        EXPECT_EQ(HostToCountryCode(c.input), c.expected) << c.input;
}

TEST(UrlHelpers, SiteNames) {
    const std::set<std::string_view> named = {"DE", "UK", "FR", "JP", "CO"};
    const auto isNamed = [&](std::string_view code) { return named.count(code) > 0; };
    const Case cases[] = {
        {"http://www.example.com/page.html", "example"},
        {"https://shop.example.de/", "example"},
        {"www.example.co.uk", "example"},
        {"news.bbc.co.uk", "bbc"},
        {"x.co.jp", "x"},
        {"x.co", "x"},       // a country, not the generic label below one
        {"a.b.com.de", "b"}, // a generic label below a country
        {"example.de", "example"},
        {"example.com", "example"},
        // Every ending that is no country is generic, like com.
        {"www.mysite.dev", "mysite"},
        {"other.dev", "other"},
        {"a.b.edu", "b"},
        {"foo.info", "foo"},
        {"https://my.app/start", "my"},
        {"example.zz", "example"},
        {"www.example.com.com", "com"}, // only below a country is a second generic label dropped
        {"mirror.x.mirror", "x"},
        // Case: the scheme is compared case-sensitively, the labels are not, the name keeps its case.
        {"HTTP://www.example.com", "HTTP:"},
        {"WWW.MYSITE.DEV", "MYSITE"},
        {"News.BBC.Co.Uk", "BBC"},
        // A trailing dot names the same host.
        {"www.example.com.", "example"},
        {"http://news.bbc.co.uk./", "bbc"},
        {"example.", "example"},
        {".", ""},
        // One label.
        {"localhost", "localhost"},
        {"http://intranet/a", "intranet"},
        {"de", "de"},
        {"", ""},
        // An address is a site of its own.
        {"http://192.168.1.10/a", "192.168.1.10"},
        {"10.0.0.1", "10.0.0.1"},
        // Only the host names the site: no port, credentials, query or fragment.
        {"http://www.bbc.co.uk:8080/news", "bbc"},
        {"example.com:443", "example"},
        {"http://intranet:8080/a", "intranet"},
        {"http://192.168.1.10:81/a", "192.168.1.10"},
        {"https://user:secret@www.example.com/a", "example"},
        {"http://www.example.de?q=a.b", "example"},
        {"http://www.example.de#top.x", "example"},
        {"http://host:abc/", "host:abc"}, // not a port: kept as it stands
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSiteName(c.input, isNamed), c.expected) << c.input;
}

class TRecordingBrowser final : public TWebBrowser {
public:
    TRecordingBrowser() { SetWebBrowser(this); }
    ~TRecordingBrowser() override { SetWebBrowser(nullptr); }
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST(UrlHelpers, WebPagesAndSearches) {
    TRecordingBrowser browser;
    OpenWebPage("https://example.org/help", "menu");
    OpenWebPage("https://example.org/help?p=2", "tree");
    SearchWeb("");
    SearchWeb("blue widgets&x=1 #2");
    ASSERT_EQ(browser.opened.size(), 3u);
    EXPECT_EQ(browser.opened[0], "https://example.org/help?a=quarry&s=menu");
    EXPECT_EQ(browser.opened[1], "https://example.org/help?p=2&a=quarry&s=tree");
    EXPECT_EQ(browser.opened[2], WebSearchAddress("blue widgets&x=1 #2"));
    EXPECT_TRUE(browser.opened[2].ends_with("=blue+widgets%26x%3D1+%232"));
}

} // namespace
} // namespace qfo
