/*
 * Tests the W3C extended log format parser. #Fields directives name the columns that later lines
 * are read by, and #Date sets the day for lines without a date column. ParseLine either fills
 * LogData or fails with a reason in FailReason, and skips comment lines. Each case builds a parser
 * from test settings and feeds its directives through ParseDirective before parsing one line. The
 * result is compared as RecordText, a one-line text of the record with its fields joined by '|'.
 */
#include "loading/FixedDateTimeStandIn.h"
#include "loading/LogRecordText.h"
#include "loading/StandInParser.h"
#include "loading/parsing/LogLineParser.h"

#include <gtest/gtest.h>
#include <vector>

namespace qfo {
namespace {

using test::RecordText;

using Settings = test::TParserSettings;

// W3C parser built from the given settings, the plain ones by default.
TLogLineParser W3CParser(const Settings& s = {}) {
    return test::StandInParser(TLogLineParser::FormatW3C, s);
}

// Feeds directives in order; a directive that is not parsed fails the test and stops the feeding,
// showing the parser's reason.
void Directives(TLogLineParser& parser, const std::vector<std::string_view>& lines) {
    for (std::string_view line : lines)
        ASSERT_EQ(parser.ParseDirective(line), TParseResult::Parsed) << line << ": " << parser.FailReason();
}

struct LineCase {
    const char* name;
    Settings settings;
    std::vector<std::string_view> directives;
    std::string_view line;
    const char* record; // RecordText of the result
};

// Seventeen columns, in the order of the full line case below.
constexpr std::string_view IisFields = "#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port "
                                       "cs-username c-ip cs(User-Agent) cs(Referer) sc-status sc-substatus "
                                       "sc-win32-status sc-bytes cs-bytes time-taken";

TEST(W3CLineParser, ReadsTheColumnsTheFieldsDirectiveNames) {
    // Worked numbers: timestamp 86400 is one day after the Unix epoch, so it gives 1970-01-02
    // 00:00:00 and overrides the date and time columns. 4102444800 lies past the 32-bit range and
    // still gives 2100-01-01. "HTTP/200" reads as status 200 after its prefix, and "none" gives 0.
    // A column named in #Fields but missing from a short line is read as empty. The later of two
    // columns mapping to one field, here both referrer names, supplies the value.
    const LineCase cases[] = {
        {"date, time and address",
         {},
         {"#Fields: date time c-ip"},
         "2009-05-31 10:20:30 1.2.3.4",
         "2009-05-31 10:20:30|1.2.3.4||9|||0|0|0|||-"},
        {"a full IIS line",
         {},
         {IisFields},
         "2015-01-13 00:32:17 100.79.192.81 GET /robots.txt - 80 - 157.55.39.146 "
         "Mozilla/5.0+(compatible;+bingbot/2.0) - 404 0 2 1405 242 283",
         "2015-01-13 "
         "00:32:17|157.55.39.146|-|0|/robots.txt||404|1405|283|-|Mozilla/5.0+(compatible;+bingbot/2.0)|-"},
        {"time-only lines take the #Date day",
         {},
         {"#Date: 2000-10-09 16:44:49", "#Fields: time c-ip cs-method cs-uri-stem sc-status"},
         "16:48:35 1.1.1.1 [3]sent /user/test.c 226",
         "2000-10-09 16:48:35|1.1.1.1||9|/user/test.c||226|0|0|||-"},
        {"unix timestamp replaces date and time",
         {},
         {"#Fields: date time timestamp c-ip"},
         "2009-05-31 10:20:30 86400 1.2.3.4",
         "1970-01-02 00:00:00|1.2.3.4||9|||0|0|0|||-"},
        {"timestamps past 2038 are read whole",
         {},
         {"#Fields: timestamp c-ip"},
         "4102444800 1.2.3.4",
         "2100-01-01 00:00:00|1.2.3.4||9|||0|0|0|||-"},
        {"status after a prefix; absent and empty columns",
         {},
         {"#Date: 2009-05-31", "#Fields: c-ip sc-status cs(Cookie) cs-uri-query"},
         "1.2.3.4 HTTP/200",
         "2009-05-31 00:00:00|1.2.3.4||9|||200|0|0|||"},
        {"status of text only is 0",
         {},
         {"#Date: 2009-05-31", "#Fields: c-ip sc-status"},
         "1.2.3.4 none",
         "2009-05-31 00:00:00|1.2.3.4||9|||0|0|0|||-"},
        {"quoted columns lose their quotes",
         {},
         {"#Fields: date time c-ip cs(User-Agent) cs(Cookie) cs(Referer)"},
         R"x("2017-06-28" "07:26:35" "123.123.123.123" "Mozilla 5 (X)" "a=b; c=d" "http://r/")x",
         "2017-06-28 07:26:35|123.123.123.123||9|||0|0|0|http://r/|Mozilla 5 (X)|a=b; c=d"},
        {"a client that is no address keeps its text",
         {},
         {"#Date: 2009-05-31", "#Fields: c-ip cs-host"},
         "client_joaz7 www.ex.com",
         "2009-05-31 00:00:00|host=client_joaz7||9|||0|0|0|||-"},
        {"without a client text the host column names the client",
         {},
         {"#Date: 2009-05-31", "#Fields: c-ip cs-host"},
         "- www.ex.com",
         "2009-05-31 00:00:00|host=www.ex.com||9|||0|0|0|||-"},
        {"stem lower-cased before the query joins it",
         {true, true, false},
         {"#Date: 2009-05-31", "#Fields: cs-method cs-uri-stem cs-uri-query"},
         R"(POST \Dir\A.ASP Q=X)",
         "2009-05-31 00:00:00|host=||2|/dir/a.asp?Q=X|Q=X|0|0|0|||-"},
        {"stems ending in a slash get no default document",
         {},
         {"#Date: 2009-05-31", "#Fields: cs-uri-stem cs-uri-query"},
         "/dir/ -",
         "2009-05-31 00:00:00|host=||9|/dir/||0|0|0|||-"},
        {"tag image keeps its query apart",
         {true, false, false},
         {"#Date: 2009-05-31", "#Fields: cs-uri-stem cs-uri-query"},
         "/qfo_log/qfo_log.gif uid=1",
         "2009-05-31 00:00:00|host=||9|/qfo_log/qfo_log.gif|uid=1|0|0|0|||-"},
        {"site name prefixes the joined stem",
         {true, false, true},
         {"#Date: 2009-05-31", "#Fields: s-sitename cs-uri-stem cs-uri-query"},
         "W3SVC1 /a b=1",
         "2009-05-31 00:00:00|host=||9|W3SVC1:/a?b=1|b=1|0|0|0|||-"},
        {"site name column ignored for single-site projects",
         {},
         {"#Date: 2009-05-31", "#Fields: s-sitename cs-uri-stem"},
         "W3SVC1 /a",
         "2009-05-31 00:00:00|host=||9|/a||0|0|0|||-"},
        {"the later of two equal names wins",
         {},
         {"#Date: 2009-05-31", "#Fields: c-referrer cs(Referer)"},
         "first second",
         "2009-05-31 00:00:00|host=||9|||0|0|0|second||-"},
        {"\"-\" in a numeric column is no value: 0",
         {},
         {"#Fields: date time c-ip sc-status sc-win32-status sc-bytes time-taken"},
         "2009-05-31 10:20:30 1.2.3.4 200 - - -",
         "2009-05-31 10:20:30|1.2.3.4||9|||200|0|0|||-"},
        {"\"-\" as the timestamp leaves date and time",
         {},
         {"#Fields: date time timestamp c-ip"},
         "2009-05-31 10:20:30 - 1.2.3.4",
         "2009-05-31 10:20:30|1.2.3.4||9|||0|0|0|||-"},
        {"byte counts of 2 GiB and more are kept whole",
         {},
         {"#Fields: date c-ip sc-bytes"},
         "2009-05-31 1.2.3.4 1099511627776",
         "2009-05-31 00:00:00|1.2.3.4||9|||0|1099511627776|0|||-"},
        {"a second #Fields replaces every column",
         {},
         {"#Date: 2009-05-31", "#Fields: date time c-ip sc-status", "#Fields: c-ip"},
         "1.2.3.4 2009-05-31",
         "2009-05-31 00:00:00|1.2.3.4||9|||0|0|0|||-"},
    };
    // Each case gets its own parser, so no directive leaks into the next case.
    for (const auto& c : cases) {
        TLogLineParser parser = W3CParser(c.settings);
        Directives(parser, c.directives);
        // A failed parse stops the case and prints the parser's reason.
        ASSERT_EQ(parser.ParseLine(c.line), TParseResult::Parsed) << c.name << ": " << parser.FailReason();
        EXPECT_EQ(RecordText(parser.LogData), c.record) << c.name;
    }
}

TEST(W3CLineParser, RefusesBadNumbersAndDatesWithAReason) {
    const struct {
        std::string_view fields;
        std::string_view line;
        const char* reason;
    } cases[] = {
        {"#Fields: c-ip sc-bytes", "1.2.3.4", "'' is not a valid integer value"},
        {"#Fields: c-ip sc-bytes", "1.2.3.4 -1", "'-1' is not a valid byte count"},
        {"#Fields: c-ip sc-bytes", "1.2.3.4 9223372036854775808",
         "'9223372036854775808' is not a valid integer value"},
        {"#Fields: c-ip sc-status", "1.2.3.4 HTTP/2x", "'2x' is not a valid integer value"},
        {"#Fields: c-ip time-taken", "1.2.3.4 fast", "'fast' is not a valid integer value"},
        {"#Fields: date c-ip", "28/Jun/2017 1.2.3.4", "'28/Jun/2017' is not a valid date"},
        {"#Fields: time c-ip", "25:00:00 1.2.3.4", "'25:00:00' is not a valid time"},
        {"#Fields: time c-ip", "10:00:00. 1.2.3.4", "'10:00:00.' is not a valid time"},
        {"#Fields: time c-ip", "10:00:00.-5 1.2.3.4", "'10:00:00.-5' is not a valid time"},
        {"#Fields: time c-ip", "10:00:00.1234567890 1.2.3.4", "'10:00:00.1234567890' is not a valid time"},
        {"#Fields: timestamp", "1e9", "'1e9' is not a valid integer value"},
        {"#Fields: timestamp", "999999999999999", "'999999999999999' is not a valid timestamp"},
        // The year 50: a day number the model's dates do not reach.
        {"#Fields: timestamp", "-60600000000", "Time is outside the years 100 to 9999"},
    };
    // Worked limits: 9223372036854775808 is one past the largest signed 64-bit value, so it is no
    // integer. -1 is an integer but no byte count. A time's fraction must have at least one digit,
    // no sign, and fewer than ten digits. A missing sc-bytes column is read as empty text, which
    // is no integer.
    for (const auto& c : cases) {
        TLogLineParser parser = W3CParser();
        // Every case has a #Date first, so each failure comes from the column under test and not
        // from a missing date.
        Directives(parser, {"#Date: 2009-05-31", c.fields});
        EXPECT_EQ(parser.ParseLine(c.line), TParseResult::Failed) << c.line;
        EXPECT_EQ(parser.FailReason(), c.reason) << c.line;
    }
}

TEST(W3CLineParser, DateDirectiveSetsTheDefaultDate) {
    TLogLineParser parser = W3CParser();
    // The time part of #Date is not kept: DefaultDate holds only the day.
    ASSERT_EQ(parser.ParseDirective("#Date: 2009-05-31 10:20:30"), TParseResult::Parsed);
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDate(2009, 5, 31, expected));
    EXPECT_EQ(parser.DefaultDate, expected);

    // Other directives change nothing.
    EXPECT_EQ(parser.ParseDirective("#Software: IIS"), TParseResult::Parsed);
    EXPECT_EQ(parser.DefaultDate, expected);
}

TEST(W3CLineParser, LinesWithoutAnyDateAreProblems) {
    // The reason expected whenever a line has neither a date column nor a usable #Date.
    const std::string noDate = "No date: the line has no date column and no #Date: directive came before it";
    const struct {
        const char* name;
        std::vector<std::string_view> directives;
        const char* failedDirective; // reason of the directive that fails, or nullptr
        const char* reason;          // of the line "1.2.3.4"
    } cases[] = {
        {"no #Date: at all", {"#Fields: c-ip"}, nullptr, noDate.c_str()},
        {"a #Date: that is no date",
         {"#Fields: c-ip", "#Date: 28/Jun/2017 07:28:59"},
         "'28/Jun/2017' is not a valid date",
         noDate.c_str()},
        // The good date before it does not stand in for the one the log meant.
        {"a bad #Date: after a good one",
         {"#Date: 2009-05-31", "#Fields: c-ip", "#Date: x"},
         "'x' is not a valid date",
         noDate.c_str()},
        {"an empty #Date:", {"#Fields: c-ip", "#Date:"}, "'' is not a valid date", noDate.c_str()},
        // No column left: the date column is missing too.
        {"an empty #Fields:",
         {"#Date: 2009-05-31", "#Fields: date c-ip", "#Fields: "},
         "The #Fields: directive names no field",
         nullptr},
    };
    for (const auto& c : cases) {
        TLogLineParser parser = W3CParser();
        for (std::string_view directive : c.directives) {
            // A failing directive must fail with the case's reason; every other directive must
            // parse.
            const TParseResult result = parser.ParseDirective(directive);
            if (result == TParseResult::Failed)
                EXPECT_EQ(parser.FailReason(), c.failedDirective) << c.name;
            else
                EXPECT_EQ(result, TParseResult::Parsed) << c.name << ": " << directive;
        }
        const TParseResult line = parser.ParseLine("1.2.3.4");
        if (c.reason) {
            EXPECT_EQ(line, TParseResult::Failed) << c.name;
            EXPECT_EQ(parser.FailReason(), c.reason) << c.name;
        } else {
            // With the default date the line still parses, but its client column is gone.
            ASSERT_EQ(line, TParseResult::Parsed) << c.name;
            EXPECT_FALSE(parser.LogData.ClientIsIP) << c.name;
        }
    }
}

TEST(W3CLineParser, SecondsMayCarryAFraction) {
    TLogLineParser parser = W3CParser();
    Directives(parser, {"#Fields: date time c-ip"});
    ASSERT_EQ(parser.ParseLine("2009-05-31 06:00:01.250 1.2.3.4"), TParseResult::Parsed)
        << parser.FailReason();
    TDateTime expected = 0;
    // 250 in the time's fourth slot is the ".250" fraction. The comparison is in whole
    // milliseconds.
    ASSERT_TRUE(TryEncodeDateTime({2009, 5, 31}, {6, 0, 1, 250}, expected));
    EXPECT_EQ(ToMillis(parser.LogData.Time), ToMillis(expected));
}

TEST(W3CLineParser, CommentLinesAreSkippedSilently) {
    TLogLineParser parser = W3CParser();
    // A '#' line that is no directive is skipped by ParseLine and leaves FailReason empty.
    EXPECT_EQ(parser.ParseLine("#Remark: anything"), TParseResult::Skipped);
    EXPECT_EQ(parser.FailReason(), "");
}

TEST(W3CLineParser, BeforeAnyFieldsDirectiveEveryColumnIsTheFirstToken) {
    TLogLineParser parser = W3CParser();
    // With no #Fields yet, the first token is read for the date and fails there.
    EXPECT_EQ(parser.ParseLine("10.0.0.1 GET /x"), TParseResult::Failed);
    EXPECT_EQ(parser.FailReason(), "'10.0.0.1' is not a valid date");
}

TEST(W3CLineParser, ColumnsAndHostCarryOnlyWhatEachLineSets) {
    TLogLineParser parser = W3CParser();
    Directives(parser, {"#Date: 2009-05-31", "#Fields: c-ip sc-status"});
    // A client that is no address goes to ClientHost.
    ASSERT_EQ(parser.ParseLine("host.example 200"), TParseResult::Parsed);
    EXPECT_EQ(parser.LogData.ClientHost, "host.example");
    ASSERT_EQ(parser.ParseLine("1.2.3.4 200"), TParseResult::Parsed);
    EXPECT_TRUE(parser.LogData.ClientIsIP);
    // The next line's address client clears the host text left by the line before.
    EXPECT_EQ(parser.LogData.ClientHost, "");

    // A file without a status column gives status 0 whatever the last file held.
    Directives(parser, {"#Fields: c-ip"});
    ASSERT_EQ(parser.ParseLine("1.2.3.4"), TParseResult::Parsed);
    // The new #Fields has no status column, and the 200 of the earlier lines is not carried over.
    EXPECT_EQ(parser.LogData.Status, 0);
}

TEST(W3CLineParser, TimeCorrectionIsAdded) {
    TLogParserOptions options = test::StandInOptions();
    // TimeCorrection is in days, so -1/24 is minus one hour: 00:20:30 on 31 May becomes 23:20:30
    // on 30 May.
    options.TimeCorrection = -1.0 / 24;
    TLogLineParser parser(options);
    Directives(parser, {"#Fields: date time"});
    ASSERT_EQ(parser.ParseLine("2009-05-31 00:20:30"), TParseResult::Parsed);
    EXPECT_EQ(RecordText(parser.LogData).substr(0, 19), "2009-05-30 23:20:30");
}

} // namespace
} // namespace qfo
