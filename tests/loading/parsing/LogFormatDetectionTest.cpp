/*
 * Tests DetectLogFormat on text held in memory, then whole loads through test::TLoadHarness. The
 * first test checks the detected format, the offset where reading starts, and the first request
 * line kept when a line was not recognised. The second writes each text to a file, loads it, and
 * counts the records read and the problems reported. Together they show blank lines and comments
 * passed over, and a W3C directive or an Apache bracket deciding the format. A single line of
 * another format is skipped and the next line decides.
 */
#include "loading/parsing/LogFormatDetection.h"

#include "loading/LoadHarness.h"
#include "loading/parsing/LogLineParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using namespace std::string_literals;

// Short names for the format codes that TDetectedFormat::Format is compared with.
constexpr std::uint8_t Unknown = TLogLineParser::FormatUnknown;
constexpr std::uint8_t W3C = TLogLineParser::FormatW3C;
constexpr std::uint8_t Apache = TLogLineParser::FormatApache;

// A valid combined line, reused as the recognisable request line in many cases.
const std::string Combined =
    R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 2326 "-" "agent")";

// Worked offsets: "header of another tool" is 22 bytes and its CR LF ends at 24, where reading
// starts; "header\n" gives 7. FirstRequestLine is empty when the first request line itself
// decides. It holds the first non-comment line when that line was not recognised.
TEST(LogFormatDetection, FromTheFirstRequestLine) {
    const struct {
        const char* name;
        std::string text;
        std::uint8_t format;
        std::size_t start;
        std::string firstRequestLine;
    } cases[] = {
        {"W3C directive", "#Software: x\n#Fields: date\n", W3C, 0, ""},
        {"Apache", Combined, Apache, 0, ""},
        {"Apache, zone of three digits", "1.2.3.4 - - [10/Oct/2000:13:55:36 +000] \"GET / HTTP/1.0\" 200 1",
         Apache, 0, ""},
        {"virtual host", "host " + Combined, Apache, 0, ""},
        {"bracket not closed", "1.2.3.4 - - [10/Oct/2000:13:55:36 -0700", Unknown, 0,
         "1.2.3.4 - - [10/Oct/2000:13:55:36 -0700"},
        {"no bracket", "1.2.3.4 - - 10/Oct/2000:13:55:36 -0700] x", Unknown, 0,
         "1.2.3.4 - - 10/Oct/2000:13:55:36 -0700] x"},
        // Behind a virtual host only the 27-character bracket counts.
        {"virtual host, short bracket", "h 1.2.3.4 - - [10/Oct/2000:13:55:36 +000] x", Unknown, 0,
         "h 1.2.3.4 - - [10/Oct/2000:13:55:36 +000] x"},
        {"empty", "", Unknown, 0, ""},
        {"W3C data without a directive", "2009-05-31 10:00:00 1.2.3.4 GET /", Unknown, 0,
         "2009-05-31 10:00:00 1.2.3.4 GET /"},
        // Comments and blank lines before the first request are passed over.
        {"blank lines first", "\n\r\n \t\n" + Combined, Apache, 0, ""},
        {"comments first", "# written by the rotation script\n#\n" + Combined + "\n", Apache, 0, ""},
        {"a comment that looks like a directive", "#Comment: x\r" + Combined, Apache, 0, ""},
        {"a directive after comments", "# note\n\n#Fields: date time\n", W3C, 0, ""},
        // A first line of another format: the line after it tells, and reading begins there.
        {"a header line, then Apache", "header of another tool\r\n" + Combined, Apache, 24,
         "header of another tool"},
        {"a header line, then a directive", "header\n#Fields: date\n", W3C, 7, "header"},
        {"two lines of another format", "x\ny\n" + Combined, Unknown, 0, "x"},
        {"comments only", "# a\n\n# b", Unknown, 0, ""},
    };
    // Format, start offset and kept line are each checked for every case.
    for (const auto& c : cases) {
        const TDetectedFormat detected = DetectLogFormat(c.text);
        EXPECT_EQ(detected.Format, c.format) << c.name;
        EXPECT_EQ(detected.Start, c.start) << c.name;
        EXPECT_EQ(detected.FirstRequestLine, c.firstRequestLine) << c.name;
    }
}

TEST(LogFormatDetection, ALoadReadsOrReportsEveryLog) {
    const std::string lines = Combined + "\n" + Combined + "\n" + Combined + "\n";
    const std::string noDate = "No date: the line has no date column and no #Date: directive came before it";
    // The header grows past TSingleBuffer::Capacity, so the first block read holds only comment
    // lines.
    std::string longHeader;
    while (longHeader.size() <= TSingleBuffer::Capacity)
        longHeader += "# a comment line of a header longer than a read block\n";
    // Each hit is a loaded record, checked to carry the client 1.2.3.4. The zero-byte case expects
    // four hits, so the line holding the zero byte is read as well. The W3C case expects two
    // problems: the bad directive's, then the dateless line's.
    const struct {
        const char* name;
        std::string text;
        std::size_t hits;
        std::vector<std::string> problems; // "reason ::: line", FILE standing for the log's path
    } cases[] = {
        {"comments before a combined log", "# a comment\n#\n" + lines, 3, {}},
        {"blank lines before a combined log", "\n\r\n\n" + lines, 3, {}},
        {"a UTF-8 mark before a combined log", "\xef\xbb\xbf" + lines, 3, {}},
        {"a zero byte in the first line",
         "1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] \"GET /\0 HTTP/1.0\" 200 1\n"s + lines,
         4,
         {}},
        {"another format",
         "{\"time\": 1}\n{\"time\": 2}\n",
         0,
         {"Log file format not recognised, nothing read from FILE ::: {\"time\": 1}"}},
        {"comments only", "# nothing logged yet\n", 0, {}},
        {"empty", "", 0, {}},
        {"W3C with a bad #Date: and no date column",
         "#Fields: time c-ip\n#Date: 28/Jun/2017\n10:00:00 1.2.3.4\n",
         0,
         {"'28/Jun/2017' is not a valid date ::: #Date: 28/Jun/2017", noDate + " ::: 10:00:00 1.2.3.4"}},
        {"W3C with \"-\" numbers and fractions of seconds",
         "#Fields: date time c-ip sc-bytes time-taken\n2009-05-31 06:00:01.250 1.2.3.4 - -\n",
         1,
         {}},
        // A first block of comments only leaves the format to the next block.
        {"comments fill the first block", longHeader + lines, 3, {}},
    };
    for (const auto& c : cases) {
        test::TLoadHarness harness;
        // The cache option is turned off for every load.
        harness.Options.UseCache = false;
        const std::string path = harness.Write("access.log", c.text);
        const test::TLoadOutcome outcome = harness.Load({{path, ""}});
        EXPECT_EQ(outcome.Hits.size(), c.hits) << c.name;
        for (const std::string& hit : outcome.Hits)
            EXPECT_THAT(hit, ::testing::HasSubstr("|1.2.3.4|")) << c.name;
        std::vector<std::string> problems;
        // The temporary path is replaced by FILE so the expected problems need no path.
        for (std::string problem : outcome.Problems) {
            if (const std::size_t at = problem.find(path); at != std::string::npos)
                problem.replace(at, path.size(), "FILE");
            problems.push_back(problem);
        }
        EXPECT_EQ(problems, c.problems) << c.name;
        // No case may give any other message, only the problems listed.
        EXPECT_TRUE(outcome.Messages.empty()) << c.name;
    }
}

} // namespace
} // namespace qfo
