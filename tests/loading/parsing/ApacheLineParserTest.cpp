/*
 * Tests TLogLineParser on Apache common and combined lines. Each case builds a parser with
 * ApacheParser and feeds it one line through ParseLine. On success it compares the filled LogData,
 * rendered by RecordText as pipe-separated text, with the expected record; on failure it compares
 * FailReason with the expected message. Several tests keep one parser across many lines to show
 * that a line's date, zone and fields never depend on what the previous line left behind. Others
 * pin down the zone read at fixed positions, the years the time model holds, the line-length limit
 * and the Skipped result for an unknown format.
 */
#include "loading/FixedDateTimeStandIn.h"
#include "loading/LogRecordText.h"
#include "loading/StandInParser.h"
#include "loading/parsing/LogLineParser.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::RecordText;

using Settings = test::TParserSettings;

// Returns a parser set to FormatApache with the given settings. The cases' expectations tie the
// three Settings flags, in order, to joining the query onto the stem, lower-casing, and reading a
// leading virtual host. The default {} turns on none of them, so queries stay apart, case is kept
// and the first token is the client.
TLogLineParser ApacheParser(const Settings& s = {}) {
    return test::StandInParser(TLogLineParser::FormatApache, s);
}

// One successful parse: the name labels failure output and the settings build the parser. In the
// expected record, RecordText gives the UTC date and time first, then the client ("host=" before a
// host name), user, method code, stem, query, status and byte count, then further fields that
// carry the referrer and agent, with "-" for absent text.
struct LineCase {
    const char* name;
    Settings settings;
    std::string_view line;
    const char* record; // RecordText of the result
};

// Worked numbers from the expectations: "-0700" adds seven hours, so 13:55:36 becomes 20:55:36
// UTC, and "+0330" subtracts 3:30, so 03:56:14 becomes 00:26:14. A stem of "/" or one ending in a
// slash gains "index.html". Method codes run GET 0, HEAD 1, POST 2, PATCH 8, and any other name 9,
// lower-case "get" included. A byte count of "-" is read as 0, and counts of 2^31 and past 2^40
// come through unchanged.
TEST(ApacheLineParser, ParsesCommonCombinedAndVirtualHostLines) {
    const LineCase cases[] = {
        {"combined, zone west of UTC",
         {},
         R"x(127.0.0.1 - frank [10/Oct/2000:13:55:36 -0700] "GET /apache_pb.gif HTTP/1.0" 200 2326 "http://ex.com/start.html" "Mozilla/4.08 [en] (Win98; I ;Nav)")x",
         "2000-10-10 "
         "20:55:36|127.0.0.1|frank|0|/apache_pb.gif||200|2326|0|http://ex.com/start.html|Mozilla/4.08 [en] "
         "(Win98; I ;Nav)|-"},
        {"common, zone east of UTC",
         {},
         R"(10.1.2.3 - - [22/Jan/2019:03:56:14 +0330] "POST /login HTTP/1.1" 302 -)",
         "2019-01-22 00:26:14|10.1.2.3|-|2|/login||302|0|0|-|-|-"},
        {"address client clears the host",
         {},
         R"(::1 - - [01/Feb/2020:00:00:00 +0000] "HEAD / HTTP/1.1" 200 0 "-" "curl")",
         "2020-02-01 00:00:00|::1|-|1|/index.html||200|0|0|-|curl|-"},
        {"host-name client, ident and user",
         {},
         R"(crawler.example.org - - [01/Feb/2020:00:00:00 +0000] "GET /a HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|host=crawler.example.org|-|0|/a||200|5|0|-|-|-"},
        {"host then \"-\": the third token is the user",
         {},
         R"(crawler.example.org - jo [01/Feb/2020:00:00:00 +0000] "GET /a HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|host=crawler.example.org|jo|0|/a||200|5|0|-|-|-"},
        {"query split off the stem",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /a?b=1?c HTTP/1.1" 200 5 "r" "u")",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a|b=1?c|200|5|0|r|u|-"},
        {"a long stem's backslashes, its query and the quoted fields beyond the scan's first steps",
         {},
         R"x(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /presentations\logstash-monitorama-2013\images\kibana-search.png?size=large&theme=dark HTTP/1.1" 200 5 "http://semicomplete.com/presentations/logstash-monitorama-2013/" "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) \"quoted\" Chrome/32")x",
         "2020-02-01 "
         "00:00:00|1.2.3.4|-|0|/presentations/logstash-monitorama-2013/images/"
         "kibana-search.png|size=large&theme=dark|"
         "200|5|0|http://semicomplete.com/presentations/logstash-monitorama-2013/|Mozilla/5.0 (Macintosh; "
         "Intel Mac "
         "OS X 10_9_1) \\\"quoted\\\" Chrome/32|-"},
        {"query joined to the stem",
         {true, false, false},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /a?b=1 HTTP/1.1" 200 5 "r" "u")",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a?b=1|b=1|200|5|0|r|u|-"},
        {"tag image keeps its query apart",
         {true, false, false},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /qfo_log/qfo_log.gif?uid=1 HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/qfo_log/qfo_log.gif|uid=1|200|5|0|-|-|-"},
        {"tag image behind a virtual host keeps its query apart",
         {true, false, true},
         R"(www.ex.com 1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /qfo_log/qfo_log.gif?uid=1 HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|www.ex.com:/qfo_log/qfo_log.gif|uid=1|200|5|0|-|-|-"},
        {"a query of \"-\" is none",
         {true, false, false},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /a?- HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a||200|5|0|-|-|-"},
        {"the query is the third part wherever its \"?\" stood",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /a b?c" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a|b|200|5|0|-|-|-"},
        {"\"?\" before a blank begins no query",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /a? HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a||200|5|0|-|-|-"},
        {"lower case: stem and, joined, the query",
         {true, true, false},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /Dir/A.HTM?Q=X HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/dir/a.htm?q=x|q=x|200|5|0|-|-|-"},
        {"lower case leaves a separate query alone",
         {false, true, false},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /Dir/?Q=X HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/dir/index.html|Q=X|200|5|0|-|-|-"},
        {"backslashes become slashes",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET \a\b.txt HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a/b.txt||200|5|0|-|-|-"},
        {"a stem ending in a backslash ends in a folder",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET \a\ HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/a/index.html||200|5|0|-|-|-"},
        {"request \"-\"",
         {},
         R"(10.112.81.15 - - [15/Feb/2013:06:00:31 +0000] "-" 400 0 "-" "-")",
         "2013-02-15 06:00:31|10.112.81.15|-|9|||400|0|0|-|-|-"},
        {"unknown and lower-case methods",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "get / HTTP/1.1" 200 5)",
         "2020-02-01 00:00:00|1.2.3.4|-|9|/index.html||200|5|0|-|-|-"},
        {"method codes reach PATCH",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "PATCH /x HTTP/1.1" 204 0)",
         "2020-02-01 00:00:00|1.2.3.4|-|8|/x||204|0|0|-|-|-"},
        {"escaped quotes belong to their fields",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /\"x\" HTTP/1.1" 200 5 "a\"b" "Bot \"v2\" \\")",
         R"(2020-02-01 00:00:00|1.2.3.4|-|0|//"x/"||200|5|0|a\"b|Bot \"v2\" \\|-)"},
        {"user agent in brackets",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 5 "-" [Some "agent"] tail)",
         R"(2020-02-01 00:00:00|1.2.3.4|-|0|/x||200|5|0|-|Some "agent"|-)"},
        {"unclosed user agent runs to the end",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 235 "-" "Googlebot/2.1; +http)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/x||200|235|0|-|Googlebot/2.1; +http|-"},
        {"a download of 2 GiB keeps its size",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 2147483648)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/x||200|2147483648|0|-|-|-"},
        {"byte counts past 2^40 are exact",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1099511627777)",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/x||200|1099511627777|0|-|-|-"},
        {"zones reach 14 hours either way",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +1400] "GET /x HTTP/1.1" 200 1)",
         "2020-01-31 10:00:00|1.2.3.4|-|0|/x||200|1|0|-|-|-"},
        {"trailing blank after the bytes",
         {},
         R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 7 )",
         "2020-02-01 00:00:00|1.2.3.4|-|0|/x||200|7|0|-|-|-"},
    };
    // A fresh parser per case, so no case sees state from another. ASSERT ends the test at the
    // first line that fails to parse, so RecordText is never compared against a record the parse
    // did not fill.
    for (const auto& c : cases) {
        TLogLineParser parser = ApacheParser(c.settings);
        ASSERT_EQ(parser.ParseLine(c.line), TParseResult::Parsed) << c.name << ": " << parser.FailReason();
        EXPECT_EQ(RecordText(parser.LogData), c.record) << c.name;
        // Whenever the client is not read as an address, as with a host name, ClientIP must still
        // equal a default TIPAddress.
        EXPECT_TRUE(parser.LogData.ClientIsIP || parser.LogData.ClientIP == TIPAddress{}) << c.name;
    }
}

TEST(ApacheLineParser, VirtualHostBecomesTheSiteAndPrefixesStems) {
    TLogLineParser parser = ApacheParser({false, false, true});
    // The site is set beforehand so the test can show the virtual host replacing it.
    parser.SiteName = "file-prefix";
    ASSERT_EQ(
        parser.ParseLine(R"(www.ex.com 1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /d/ HTTP/1.1" 200 5)"),
        TParseResult::Parsed);
    // The virtual host overwrites the parser's SiteName rather than being kept only in the record.
    EXPECT_EQ(parser.SiteName, "www.ex.com");
    EXPECT_TRUE(parser.LogData.ClientIsIP);
    EXPECT_EQ(parser.LogData.ClientHost, "");
    EXPECT_EQ(IPToStr(parser.LogData.ClientIP), "1.2.3.4");
    // The stem is prefixed with the site and a colon, and "/d/" gains "index.html" as any stem
    // ending in a slash does.
    EXPECT_EQ(parser.LogData.UriStem, "www.ex.com:/d/index.html");

    // The site stays for lines without a virtual host.
    ASSERT_EQ(parser.ParseLine(R"(5.6.7.8 - - [01/Feb/2020:00:00:00 +0000] "GET /e HTTP/1.1" 200 5)"),
              TParseResult::Parsed);
    EXPECT_EQ(parser.LogData.UriStem, "www.ex.com:/e");
}

// TimeCorrection is added to the UTC time, and the expectation shows it counts in days.
TEST(ApacheLineParser, TimeCorrectionIsAdded) {
    TLogParserOptions options = test::StandInOptions();
    // A quarter of a day is six hours: 13:55:36 at -0700 is 20:55:36 UTC, and six hours later is
    // 02:55:36 on the next day.
    options.TimeCorrection = 0.25;
    // Built straight from options rather than through ApacheParser, with the format set
    // afterwards, so the correction option reaches the parser.
    TLogLineParser parser(options);
    parser.Format = TLogLineParser::FormatApache;
    ASSERT_EQ(parser.ParseLine(R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)"),
              TParseResult::Parsed);
    // The first 19 characters of the record are the "YYYY-MM-DD hh:mm:ss" time.
    EXPECT_EQ(RecordText(parser.LogData).substr(0, 19), "2000-10-11 02:55:36");
}

// Cases of note: "x0/oct" reports the month, not the day, so the month name is checked before the
// day is read as a number. A missing byte count reads as the empty text ''. A negative count fails
// as a byte count, but an overflowing one fails as an integer. At -0700, 31 Dec 9999 23:55:36
// moves into the year 10000. An empty line fails for a missing date.
TEST(ApacheLineParser, RefusesBrokenLinesWithAReason) {
    const std::pair<std::string_view, const char*> cases[] = {
        {R"(1.2.3.4 - - [10/oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "Month name \"oct\" unrecognised!"},
        {R"(1.2.3.4 - - [x0/oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "Month name \"oct\" unrecognised!"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET /a b c HTTP/1.0" 200 1)",
         "Error in Apache Combined Request"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET /a?q b c HTTP/1.0" 200 1)",
         "Error in Apache Combined Request"},
        {R"(192.168.202.254 "GET /vmw/vSphere/default/vmkboot.gz HTTP/1.0" 404 46210)",
         "Date and time in \"[ ]\" missing"},
        {"1.2.3.4 - - [10/Oct/2000:13:55", "Date and time cut short"},
        {R"(1.2.3.4 - - [31/Apr/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "'31/Apr/2000' is not a valid date"},
        {R"(1.2.3.4 - - [30/Apr/2000:24:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "'24:55:36' is not a valid time"},
        {R"(1.2.3.4 - - [x0/Apr/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "'x0' is not a valid integer value"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700])", "Request in double quotes missing"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0)",
         "Request not closed by a double quote"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" OK 1)",
         "'OK' is not a valid integer value"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200)",
         "'' is not a valid integer value"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 12x "-" "-")",
         "'12x' is not a valid integer value"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 -1)",
         "'-1' is not a valid byte count"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 -2147483648)",
         "'-2147483648' is not a valid byte count"},
        {R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 99999999999999999999)",
         "'99999999999999999999' is not a valid integer value"},
        // Years the model cannot hold.
        {R"(1.2.3.4 - - [10/Oct/0099:13:55:36 +0000] "GET / HTTP/1.0" 200 1)",
         "Time is outside the years 100 to 9999"},
        {R"(1.2.3.4 - - [31/Dec/9999:23:55:36 -0700] "GET / HTTP/1.0" 200 1)",
         "Time is outside the years 100 to 9999"},
        {"", "Date and time in \"[ ]\" missing"},
    };
    // A fresh parser per line; the failure reason must match the expected text exactly.
    for (const auto& [line, reason] : cases) {
        TLogLineParser parser = ApacheParser();
        EXPECT_EQ(parser.ParseLine(line), TParseResult::Failed) << line;
        EXPECT_EQ(parser.FailReason(), reason) << line;
    }
}

// Times within a day of either end of the years the model holds, where the test in whole milliseconds
// decides; the zone moves a stamp across the end.
TEST(ApacheLineParser, KeepsTimesUpToTheEndsOfTheYearsTheModelHolds) {
    // Worked ends: "01/Jan/0100:00:00:00 +0001" is 23:59 on 31 Dec 0099 in UTC, so it is refused.
    // "31/Dec/0099:23:59:59 -0001" is 00:00:59 on 1 Jan 0100, so it is kept. At the top end,
    // "-0001" pushes 23:59:59 on 31 Dec 9999 into the year 10000.
    const std::pair<std::string_view, bool> cases[] = {
        {"01/Jan/0100:00:00:00 +0000", true},  {"01/Jan/0100:00:00:00 +0001", false},
        {"01/Jan/0100:00:00:00 -0001", true},  {"01/Jan/0100:23:59:59 +0000", true},
        {"02/Jan/0100:00:00:01 +0000", true},  {"31/Dec/0099:23:59:59 +0000", false},
        {"31/Dec/0099:23:59:59 -0001", true},  {"30/Dec/9999:23:59:59 +0000", true},
        {"31/Dec/9999:00:00:00 +0000", true},  {"31/Dec/9999:23:59:59 +0000", true},
        {"31/Dec/9999:23:59:59 -0001", false}, {"31/Dec/9999:23:59:59 +0001", true},
    };
    for (const auto& [stamp, kept] : cases) {
        TLogLineParser parser = ApacheParser();
        const std::string line = "1.2.3.4 - - [" + std::string(stamp) + "] \"GET / HTTP/1.0\" 200 1";
        // Refused stamps must fail, not merely be skipped, and must give the range message checked
        // below.
        EXPECT_EQ(parser.ParseLine(line), kept ? TParseResult::Parsed : TParseResult::Failed) << stamp;
        if (!kept) {
            EXPECT_EQ(parser.FailReason(), "Time is outside the years 100 to 9999") << stamp;
        }
    }
}

TEST(ApacheLineParser, ReadsTheZoneAtItsFixedPlace) {
    // Hours are the zone's second and third characters, minutes its fourth and fifth; either counts as 0
    // when it is no number. "+" is ahead of UTC, any other first character behind.
    struct TCase {
        const char* Name;
        std::string_view Stamp; // what follows "[01/Feb/2020:12:00:00"
        const char* Time;       // in UTC, or empty
        const char* Problem;    // when the line fails
    };
    // Worked readings at 12:00: " 0130]" has hours "13" and minutes "0]", which count as 0; with
    // no "+" it is behind, so 12 + 13 gives 01:00 the next day. " x0130]" is 1:30 behind, giving
    // 13:30. " +130]" is 13 hours ahead, giving 23:00 the day before. " -0160]" is one hour and
    // sixty minutes, two hours behind, giving 14:00. " +1399]" is 14:39 in all and is refused.
    const TCase cases[] = {
        {"ahead of UTC", " +0230]", "2020-02-01 09:30:00", ""},
        {"behind UTC", " -0700]", "2020-02-01 19:00:00", ""},
        {"fourteen hours either way", " +1400]", "2020-01-31 22:00:00", ""},
        {"fourteen hours behind", " -1400]", "2020-02-02 02:00:00", ""},
        {"no sign: the first digit stands in its place", " 0130]", "2020-02-02 01:00:00", ""},
        {"another first character: behind", " x0130]", "2020-02-01 13:30:00", ""},
        {"a letter among the minutes: no minutes", " +02x0]", "2020-02-01 10:00:00", ""},
        {"a name: no zone", " CEST]", "2020-02-01 12:00:00", ""},
        {"a sign alone", " +]", "2020-02-01 12:00:00", ""},
        {"no zone", "]", "2020-02-01 12:00:00", ""},
        {"three digits: hours and the digit before the bracket", " +130]", "2020-01-31 23:00:00", ""},
        {"a sixth digit is not read", " +10000]", "2020-02-01 02:00:00", ""},
        {"sixty minutes and more add up", " -0160]", "2020-02-01 14:00:00", ""},
        {"past fourteen hours", " +1401]", "", "'+1401' is not a valid time zone"},
        {"past fourteen hours behind", " -1500]", "", "'-1500' is not a valid time zone"},
        {"past fourteen hours by the minutes", " +1399]", "", "'+1399' is not a valid time zone"},
        {"past fourteen hours without a sign", " 0150]", "", "'0150' is not a valid time zone"},
    };
    for (const TCase& c : cases) {
        const std::string line =
            "1.2.3.4 - - [01/Feb/2020:12:00:00" + std::string(c.Stamp) + R"( "GET /x HTTP/1.1" 200 1)";
        TLogLineParser parser = ApacheParser();
        const TParseResult result = parser.ParseLine(line);
        // An empty Problem marks a line that must parse.
        if (*c.Problem == '\0') {
            ASSERT_EQ(result, TParseResult::Parsed) << c.Name << ": " << parser.FailReason();
            EXPECT_EQ(RecordText(parser.LogData).substr(0, 19), c.Time) << c.Name;
            // The stem is checked so an odd zone cannot shift the reading of the rest of the line.
            EXPECT_EQ(parser.LogData.UriStem, "/x") << c.Name;
        } else {
            EXPECT_EQ(result, TParseResult::Failed) << c.Name;
            EXPECT_EQ(parser.FailReason(), c.Problem) << c.Name;
        }
    }
}

TEST(ApacheLineParser, EachLineReadsItsOwnDateAndZoneWhateverTheLinesBefore) {
    // One parser through the lines in turn: a line of the same date or zone as the one before gives what
    // a fresh parser gives it.
    struct TCase {
        std::string_view Stamp; // between the brackets
        const char* Time;       // in UTC, or empty
        const char* Problem;    // when the line fails
    };
    // Worked readings at -0100: "+1" is read as hour 1, giving 02:00 UTC, and "12:+5:-0" gives
    // 12:05:00, hence 13:05. A repeated bad "31/Feb" date fails both times. "+02" and "+0200",
    // taken in turns, both give 10:00, as the minutes after "+02" count as 0.
    const TCase cases[] = {
        {"01/Feb/2020:12:00:00 +0100", "2020-02-01 11:00:00", ""},
        {"01/Feb/2020:23:59:59 +0100", "2020-02-01 22:59:59", ""},
        {"01/Feb/2020:12:00:00 -0100", "2020-02-01 13:00:00", ""},
        {"02/Feb/2020:12:00:00 -0100", "2020-02-02 13:00:00", ""},
        {"02/Feb/2020:1x:00:00 -0100", "", "'1x' is not a valid integer value"},
        // A clock whose numbers are not two digits each is read number by number, after the date's.
        {"02/Feb/2020:12:0x:00 -0100", "", "'0x' is not a valid integer value"},
        {"02/Feb/2020:12:00:x0 -0100", "", "'x0' is not a valid integer value"},
        {"x2/Feb/2020:12:0x:00 -0100", "", "'x2' is not a valid integer value"},
        {"02/Feb/2020:+1:00:00 -0100", "2020-02-02 02:00:00", ""},
        {"02/Feb/2020:12:+5:-0 -0100", "2020-02-02 13:05:00", ""},
        {"02/Feb/2020:12:-5:00 -0100", "", "'12:-5:00' is not a valid time"},
        {"02/Feb/2020:24:00:00 -0100", "", "'24:00:00' is not a valid time"},
        {"02/Feb/2020:12:00:00 -1500", "", "'-1500' is not a valid time zone"},
        {"02/Feb/2020:12:00:00 -0100", "2020-02-02 13:00:00", ""},
        {"31/Feb/2020:12:00:00 -0100", "", "'31/Feb/2020' is not a valid date"},
        {"31/Feb/2020:12:00:00 -0100", "", "'31/Feb/2020' is not a valid date"},
        {"02/Feb/2020:12:00:00 -0100", "2020-02-02 13:00:00", ""},
        {"02/Fex/2020:12:00:00 -0100", "", "Month name \"Fex\" unrecognised!"},
        {"02/Feb/2020:12:00:00 +02", "2020-02-02 10:00:00", ""},
        {"02/Feb/2020:12:00:00 +0200", "2020-02-02 10:00:00", ""},
        {"02/Feb/2020:12:00:00 +02", "2020-02-02 10:00:00", ""},
        {"02/Feb/2020:12:00:00 +0230", "2020-02-02 09:30:00", ""},
    };
    // A single parser is kept for all cases on purpose, so each line follows the one before it.
    TLogLineParser parser = ApacheParser();
    for (const TCase& c : cases) {
        const std::string line = "1.2.3.4 - - [" + std::string(c.Stamp) + R"(] "GET /x HTTP/1.1" 200 1)";
        const TParseResult result = parser.ParseLine(line);
        if (*c.Problem == '\0') {
            ASSERT_EQ(result, TParseResult::Parsed) << c.Stamp << ": " << parser.FailReason();
            EXPECT_EQ(RecordText(parser.LogData).substr(0, 19), c.Time) << c.Stamp;
        } else {
            EXPECT_EQ(result, TParseResult::Failed) << c.Stamp;
            EXPECT_EQ(parser.FailReason(), c.Problem) << c.Stamp;
        }
    }
}

TEST(ApacheLineParser, EachLineGetsItsOwnFieldsWhateverTheLinesBefore) {
    // One parser through the lines in turn, its record used again: each line's user, referrer and agent are
    // those a fresh parser reads, whether the line before held the same text, another one of one character,
    // or a longer one.
    const std::string_view lines[] = {
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "-" "-")",
        R"(1.2.3.4 - a [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "r" "u")",
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "-" "-")",
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "-" "-")",
        R"(1.2.3.4 - ab [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "ref" "agent")",
        R"(1.2.3.4 - b [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "s" "v")",
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1)",
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "" "")",
        R"(1.2.3.4 - - [01/Feb/2020:00:00:00 +0000] "GET /x HTTP/1.1" 200 1 "-" "-")",
    };
    // One parser reused through the lines, its LogData filled again each time.
    TLogLineParser parser = ApacheParser();
    for (const std::string_view line : lines) {
        // A new parser per line gives the reference record for that line alone.
        TLogLineParser fresh = ApacheParser();
        ASSERT_EQ(fresh.ParseLine(line), TParseResult::Parsed) << line;
        ASSERT_EQ(parser.ParseLine(line), TParseResult::Parsed) << line;
        // Whole records are compared, so any field the previous line left behind shows up.
        EXPECT_EQ(RecordText(parser.LogData), RecordText(fresh.LogData)) << line;
    }
}

TEST(ApacheLineParser, RefusesALineLongerThanTheReadBuffer) {
    TLogLineParser parser = ApacheParser();
    // The padding alone is MaxLineLength bytes, so with the text before and after it the line is
    // longer than the limit.
    const std::string line = R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET /)" +
                             std::string(TLogLineParser::MaxLineLength, 'a') + R"( HTTP/1.0" 200 1)";
    EXPECT_EQ(parser.ParseLine(line), TParseResult::Failed);
    // The line fails with the length message rather than being cut short and parsed.
    EXPECT_EQ(parser.FailReason(), "Line is longer than 2000000 bytes");
}

TEST(ApacheLineParser, UnknownFormatParsesNothing) {
    TLogLineParser parser = ApacheParser();
    // The format is changed after construction; ParseLine then reads nothing.
    parser.Format = TLogLineParser::FormatUnknown;
    EXPECT_EQ(parser.ParseLine(R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)"),
              TParseResult::Skipped);
    // Status is still 0, showing the record was not filled.
    EXPECT_EQ(parser.LogData.Status, 0);
}

} // namespace
} // namespace qfo
