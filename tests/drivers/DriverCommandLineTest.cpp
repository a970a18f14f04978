/*
 * Tests ReadDriverCommandLine and ReadWholeNumber against one example syntax: each table case
 * gives the words and the expected help flag, error text and arguments, and a failing expectation
 * prints the words it came from.
 */
#include "DriverCommandLine.h"

#include <gtest/gtest.h>

namespace qfo::bench {
namespace {

// The cases show this syntax accepting one or two arguments: none gives "missing arguments" and
// three give "too many arguments"; --threads takes a value, --fast does not.
const TDriverSyntax Syntax{"qfo-example",
                           "usage: qfo-example [--threads N] [--fast] FILE...\n",
                           {{"--threads", true}, {"--fast", false}},
                           1,
                           2};

// "-h" before "--bogus" still gives help with no error, while "--bogus" with no help option is an
// error.
TEST(DriverCommandLine, ReadsOptionsFlagsAndArgumentsOrTellsTheMistake) {
    const struct {
        std::vector<std::string_view> words;
        bool help;
        std::string error;
        std::vector<std::string> arguments;
    } cases[] = {
        {{"a.log"}, false, "", {"a.log"}},
        {{"--threads", "4", "a.log", "--fast", "b.log"}, false, "", {"a.log", "b.log"}},
        // A lone "-" names a file, as many tools read it.
        {{"-"}, false, "", {"-"}},
        {{"--help"}, true, "", {}},
        {{"a.log", "-h", "--bogus"}, true, "", {}},
        {{"--bogus", "a.log"}, false, "unknown option \"--bogus\"", {}},
        {{"-x"}, false, "unknown option \"-x\"", {}},
        {{"a.log", "--threads"}, false, "\"--threads\" needs a value", {}},
        {{}, false, "missing arguments", {}},
        {{"--fast"}, false, "missing arguments", {}},
        {{"a", "b", "c"}, false, "too many arguments", {}},
    };
    for (const auto& c : cases) {
        const std::string shown = ::testing::PrintToString(c.words);
        const TDriverCommandLine line = ReadDriverCommandLine(Syntax, c.words);
        EXPECT_EQ(line.Help, c.help) << shown;
        EXPECT_EQ(line.Error, c.error) << shown;
        // Arguments are compared only for cases that read without error or help, since those reads
        // need not fill them.
        if (c.error.empty() && !c.help) {
            EXPECT_EQ(line.Arguments, c.arguments) << shown;
        }
    }
}

TEST(DriverCommandLine, KeepsEveryValueOfAnOptionInOrderAndTheFlagsGiven) {
    // Here "--fast" is the value of the second --threads, so the flag itself is not set.
    const TDriverCommandLine line =
        ReadDriverCommandLine(Syntax, {"--threads", "2", "a", "--threads", "--fast"});
    ASSERT_TRUE(line.Error.empty()) << line.Error;
    // An option's value is the next word whatever it looks like; Value gives the last one.
    EXPECT_EQ(line.Values.at("--threads"), (std::vector<std::string>{"2", "--fast"}));
    ASSERT_NE(line.Value("--threads"), nullptr);
    EXPECT_EQ(*line.Value("--threads"), "--fast");
    EXPECT_FALSE(line.Has("--fast"));
    EXPECT_EQ(line.Value("--data-dir"), nullptr);
}

// Signs, spaces, trailing letters, values below least and numbers too large for long long all read
// as nullopt.
TEST(DriverCommandLine, WholeNumbersAreDigitsOnlyAndAtLeastTheLeast) {
    const struct {
        std::string_view text;
        long long least;
        std::optional<long long> expected;
    } cases[] = {
        {"0", 0, 0},
        {"2000000", 1, 2'000'000},
        {"", 0, std::nullopt},
        {"-1", 0, std::nullopt},
        {"0", 1, std::nullopt},
        {"12x", 0, std::nullopt},
        {" 1", 0, std::nullopt},
        {"+1", 0, std::nullopt},
        {"99999999999999999999", 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWholeNumber(c.text, c.least), c.expected) << c.text;
}

} // namespace
} // namespace qfo::bench
