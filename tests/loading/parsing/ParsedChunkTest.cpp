#include "loading/parsing/ParsedChunk.h"

#include "loading/LogRecordText.h"
#include "loading/StandInParser.h"
#include "loading/building/OwnHosts.h"
#include "loading/cache/CacheFileFormat.h"
#include "loading/parsing/LineParseStage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

// The run's lines in the cache's form, which holds every field of every record.
std::string ParsedBytes(TParsedChunk& chunk, const TLogLineParser& start, std::string_view text) {
    const TOwnHosts noHosts({});
    chunk.Reset(text);
    chunk.ForCache = true;
    chunk.Parser = start;
    TLineParseStage(noHosts).Parse(chunk);
    return chunk.CacheBytes;
}

// Runs are parsed into records kept from the run before; what an earlier line left there must never show.
TEST(ParsedChunk, ARecordParsedOverAnotherLinesEndsAsOneParsedAlone) {
    constexpr auto Apache = TLogLineParser::FormatApache;
    constexpr auto W3C = TLogLineParser::FormatW3C;
    constexpr std::string_view apacheFull =
        R"x(vhost.example host.example - frank [10/Oct/2000:13:55:36 -0700] "GET /a/long/stem.html?q=1 HTTP/1.0" 200 2326 "http://ex.com/start.html" "Mozilla/4.08 [en] (Win98; I ;Nav)")x"
        "\n";
    constexpr std::string_view w3cFull =
        "#Fields: date time c-ip cs-username cs-method cs-uri-stem cs-uri-query sc-status sc-bytes "
        "time-taken cs(User-Agent) cs(Cookie) cs(Referer)\n"
        "2009-05-31 10:00:00 host.example bob POST /form.asp a=1 404 512 125 Agent/1.0 id=42 "
        "http://ex.com/\n";
    const struct {
        const char* name;
        std::uint8_t firstFormat;
        std::string_view first;
        std::uint8_t format;
        std::string_view text;
    } cases[] = {
        {"common line: no referrer or agent", Apache, apacheFull, Apache,
         "10.1.2.3 - - [22/Jan/2019:03:56:14 +0330] \"POST /login HTTP/1.1\" 302 -\n"},
        {"request of fewer than three parts", Apache, apacheFull, Apache,
         "10.1.2.3 - - [22/Jan/2019:03:56:14 +0000] \"-\" 400 0 \"-\" \"-\"\n"},
        {"host client after an address client", Apache,
         "10.1.2.3 - - [22/Jan/2019:03:56:14 +0000] \"GET /x HTTP/1.1\" 200 1\n", Apache,
         "host.example - - [22/Jan/2019:03:56:14 +0000] \"GET /y HTTP/1.1\" 200 1\n"},
        {"W3C line of few columns", W3C, w3cFull, W3C,
         "#Fields: date time c-ip\n2009-05-31 10:00:01 10.0.0.1\n"},
        {"W3C line without its last columns", W3C, w3cFull, W3C,
         "#Fields: date time c-ip cs-uri-stem sc-status\n2009-05-31 10:00:01 10.0.0.1\n"},
        {"Apache line after a W3C one", W3C, w3cFull, Apache,
         "::1 - - [01/Feb/2020:00:00:00 +0000] \"HEAD / HTTP/1.1\" 200 0\n"},
        {"W3C line after an Apache one", Apache, apacheFull, W3C,
         "#Fields: time cs-uri-stem\n#Date: 2009-05-31\n10:00:02 /z\n"},
    };
    for (const auto& c : cases) {
        TParsedChunk reused(test::StandInOptions());
        ParsedBytes(reused, test::StandInParser(c.firstFormat), c.first);
        ASSERT_EQ(reused.RecordCount, 1u) << c.name;
        const TLogLineParser start = test::StandInParser(c.format);
        const std::string overOther = ParsedBytes(reused, start, c.text);
        TParsedChunk fresh(test::StandInOptions());
        EXPECT_EQ(overOther, ParsedBytes(fresh, start, c.text)) << c.name;
        EXPECT_EQ(reused.RecordCount, 1u) << c.name;
    }
}

// The cache's items follow the run's lines in order, each run of quiet lines one item.
TEST(ParsedChunk, CacheItemsFollowTheLinesInOrder) {
    constexpr std::string_view first = R"(10.1.2.3 - - [22/Jan/2019:03:56:14 +0000] "GET /x HTTP/1.1" 200 1)";
    constexpr std::string_view second =
        R"(host.example - bob [22/Jan/2019:03:56:15 +0000] "GET /y?q HTTP/1.1" 404 7 "http://ex.com/" "Agent")";
    constexpr std::string_view broken = R"(10.1.2.3 - - 22/Jan/2019:03:56:16 "GET /z HTTP/1.1" 200 1)";
    const struct {
        const char* name;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"records alone", {first, second, first}},
        {"quiet lines between records", {first, "", "# note", second, "", first}},
        {"quiet lines first and last", {"", first, second, "# note"}},
        {"problems between records", {first, broken, second, broken, broken, first}},
        {"a problem and quiet lines last", {second, "", broken, ""}},
    };
    for (const auto& c : cases) {
        std::string text;
        std::string expected;
        std::uint32_t quiet = 0;
        for (const std::string_view line : c.lines) {
            (text += line) += '\n';
            if (line.empty() || line.starts_with('#')) {
                ++quiet;
                continue;
            }
            if (quiet > 0)
                CacheFile::AppendLines(expected, quiet);
            quiet = 0;
            TLogLineParser alone = test::StandInParser(TLogLineParser::FormatApache);
            if (alone.ParseLine(line) == TParseResult::Parsed)
                CacheFile::AppendRecord(expected, alone.LogData);
            else
                CacheFile::AppendProblem(expected, line, alone.FailReason());
        }
        if (quiet > 0)
            CacheFile::AppendLines(expected, quiet);
        TParsedChunk chunk(test::StandInOptions());
        EXPECT_EQ(ParsedBytes(chunk, test::StandInParser(TLogLineParser::FormatApache), text), expected)
            << c.name;
    }
}

// A kept record's texts lie in the run's bytes, which move as they grow with records, problems and quiet
// lines, and are copied there before the parser's next line writes its own room (a stem with its site,
// slashes, index file or query, a lowered query); a "-" (the cookie of every line here, the user, referrer
// and agent of some) stays where it points when they move: every record of a long run reads as one parser's
// record of the same lines, which owns its texts, with the cache written or not.
TEST(ParsedChunk, KeptRecordsReadAsOwnedRecordsThroughoutALongRun) {
    const struct {
        const char* name;
        test::TParserSettings settings;
        bool forCache;
    } cases[] = {
        {"plain settings, no cache", {}, false},
        {"plain settings, cache", {}, true},
        {"query as file name, lowered, several sites", {true, true, true}, false},
        {"query as file name, cache", {true, false, false}, true},
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(i);
        const std::string octet = std::to_string(i % 250);
        const std::string client = i % 3 == 0 ? "vhost" + n + ".example 10.0.0." + octet : "10.1.2." + octet;
        const std::string stem = i % 4 == 0 ? "/Dir" + n + "/" : i % 4 == 1 ? "/A\\B" + n : "/Page" + n;
        // Every seventh line a problem, most of its item its line; every eleventh a comment.
        const std::string stamp = i % 7 == 6 ? std::string(3000, 'p') : "[22/Jan/2019:03:56:14 +0000]";
        const bool dashes = i % 5 == 2;
        const std::string user = dashes ? "-" : "user" + n;
        const std::string referrer = dashes ? "-" : "http://ex.com/" + std::string(i % 97, 'r');
        const std::string agent = dashes ? "-" : "Agent/" + std::string(i % 89, 'a');
        lines.push_back(i % 11 == 10
                            ? "# note " + n
                            : client + " - " + user + " " + stamp + " \"GET " + stem + "?Q=" + n +
                                  " HTTP/1.1\" 200 " + n + " \"" + referrer + "\" \"" + agent + "\"");
    }
    std::string text;
    for (const std::string& line : lines)
        (text += line) += '\n';
    for (const auto& c : cases) {
        const TOwnHosts noHosts({});
        TParsedChunk chunk(test::StandInOptions());
        chunk.Reset(text);
        chunk.ForCache = c.forCache;
        chunk.Parser = test::StandInParser(TLogLineParser::FormatApache, c.settings);
        TLineParseStage(noHosts).Parse(chunk);
        TLogLineParser owning = test::StandInParser(TLogLineParser::FormatApache, c.settings);
        std::size_t records = 0;
        for (const std::string& line : lines) {
            if (line.starts_with('#') || owning.ParseLine(line) != TParseResult::Parsed)
                continue;
            ASSERT_LT(records, chunk.RecordCount) << c.name;
            EXPECT_EQ(test::RecordText(chunk.Records[records++].As<std::string>()),
                      test::RecordText(owning.LogData))
                << c.name << ": " << line;
        }
        EXPECT_EQ(records, chunk.RecordCount) << c.name;
        EXPECT_GT(chunk.ProblemCount, 50u) << c.name;
    }
}

} // namespace
} // namespace qfo
