/*
 * Feeds real log files through TLogLineParser and checks the results against counts and records
 * made outside the program. FeedLog calls back with the file line number of each parsed line, and
 * the callback reads parser.LogData for that line. FeedLog returns the failed lines with their
 * reasons. One parser can read several files in turn, as the zones test does.
 */
#include "loading/FixedDateTimeStandIn.h"
#include "loading/LogFileLines.h"
#include "loading/LogRecordText.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qfo {
namespace {

using test::FeedLog;
using test::ReadLogLines;
using test::RealLogPath;
using test::RecordText;

// Counted independently of this program (see the data's README).
TEST(RealLogsParse, ApacheCombinedLogMatchesIndependentCounts) {
    TLogLineParser parser(test::StandInOptions());
    const auto lines = ReadLogLines(RealLogPath("elastic/apache_logs"));
    ASSERT_EQ(lines.size(), 10'000u);
    std::int64_t bytes = 0;
    std::map<std::int32_t, int> statuses;
    std::set<std::string> clients;
    std::string unclosedAgent;
    // Over the file's 10,000 lines, sums sent bytes, tallies statuses and gathers distinct client
    // addresses. Every client must be an address.
    const auto problems = FeedLog(parser, lines, [&](std::size_t lineNumber) {
        bytes += parser.LogData.BytesSent;
        ++statuses[parser.LogData.Status];
        ASSERT_TRUE(parser.LogData.ClientIsIP) << lineNumber;
        clients.insert(IPToStr(parser.LogData.ClientIP));
        if (lineNumber == 8899)
            unclosedAgent = parser.LogData.UserAgent;
    });
    // Line 8899 ends inside its user agent's quotes; the agent then runs to the end of the line.
    EXPECT_TRUE(problems.empty()) << problems.front().LineNumber << ": " << problems.front().Reason;
    EXPECT_EQ(unclosedAgent, "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html");
    // The total passes the 32-bit range, so the sum is kept in a 64-bit integer.
    EXPECT_EQ(bytes, 2'747'282'740);
    EXPECT_EQ(clients.size(), 1'753u);
    const std::map<std::int32_t, int> expected = {{200, 9126}, {304, 445}, {404, 213}, {301, 164},
                                                  {206, 45},   {500, 3},   {416, 2},   {403, 2}};
    EXPECT_EQ(statuses, expected);
}

TEST(RealLogsParse, TimeOnlyW3CRowsTakeTheDayOfTheirDateDirective) {
    TLogLineParser parser(test::StandInOptions());
    std::map<std::size_t, std::string> records;
    // Records are stored by file line number, so directive and comment lines leave gaps in the
    // keys.
    const auto problems = FeedLog(parser, ReadLogLines(RealLogPath("lnav/logfile_w3c.2")),
                                  [&](std::size_t n) { records[n] = RecordText(parser.LogData); });
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(records.size(), 14u);
    EXPECT_EQ(records[5].substr(0, 19), "2000-10-09 16:44:49");
    EXPECT_EQ(records[15].substr(0, 19), "2000-10-09 16:48:44");
    EXPECT_EQ(records[20].substr(0, 19), "2000-10-10 16:44:49");
    EXPECT_EQ(records[10], "2000-10-09 16:48:35|1.1.1.1||9|/user/test.c||226|0|0|||-");
}

TEST(RealLogsParse, EveryLineParsesOrGivesAReason) {
    const struct {
        const char* file;
        std::size_t parsed;
        std::set<std::size_t> problemLines;
    } cases[] = {
        {"logfile_access_log.0", 3, {}},
        {"logfile_access_log.1", 1, {}},
        {"logfile_bad_access_log.0", 2, {2}},
        {"logfile_shop_access_log.0", 1000, {}},
        {"logfile_w3c.0", 1, {}},
        {"logfile_w3c.1", 0, {7}},
        // Its columns are "date-local" and "time-local", which name no known column: its lines have no date.
        {"logfile_w3c.3", 0, {8, 9, 10}},
        {"logfile_w3c.4", 2, {3}},
        {"logfile_w3c.5", 1, {}},
        {"logfile_w3c.6", 1, {}},
        {"logfile_w3c_big.0", 210, {}},
    };
    // Each file gets a fresh parser, so no format or column state carries from one file to the
    // next.
    for (const auto& c : cases) {
        TLogLineParser parser(test::StandInOptions());
        std::size_t parsed = 0;
        const auto problems = FeedLog(parser, ReadLogLines(RealLogPath(std::string("lnav/") + c.file)),
                                      [&](std::size_t) { ++parsed; });
        EXPECT_EQ(parsed, c.parsed) << c.file;
        std::set<std::size_t> problemLines;
        for (const auto& problem : problems) {
            // Every failed line must say why.
            EXPECT_FALSE(problem.Reason.empty()) << c.file << ":" << problem.LineNumber;
            problemLines.insert(problem.LineNumber);
        }
        // Problem line numbers are compared as a set, so each file's failing lines must match
        // exactly, with none missing and none extra.
        EXPECT_EQ(problemLines, c.problemLines) << c.file;
    }
}

TEST(RealLogsParse, ZonesAndBadLinesOfRealApacheLogs) {
    TLogLineParser parser(test::StandInOptions());
    std::string first;
    FeedLog(parser, ReadLogLines(RealLogPath("lnav/logfile_shop_access_log.0")), [&](std::size_t n) {
        if (n == 1)
            first = RecordText(parser.LogData);
    });
    // 03:56:14 at +0330 is 00:26:14 UTC.
    EXPECT_EQ(first.substr(0, 36), "2019-01-22 00:26:14|54.36.149.41|-|0");

    // The parser that read the first file reads the bad log. Its single problem is the line whose
    // bracketed date is missing.
    const auto problems =
        FeedLog(parser, ReadLogLines(RealLogPath("lnav/logfile_bad_access_log.0")), [](std::size_t) {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Reason, "Date and time in \"[ ]\" missing");
}

} // namespace
} // namespace qfo
