/*
 * Tests SplitLogTokens, which cuts a line at single blanks into views inside that line, keeps a
 * quoted run as one token without its quotes, and puts the rest of an overlong line into the last
 * slot.
 */
#include "loading/parsing/LogTokenizer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

std::vector<std::string> Split(std::string_view line) {
    TLogTokens tokens;
    // SplitLogTokens returns the index of the last filled slot, so a line of n tokens gives n - 1,
    // and an empty line gives 0 with one empty token.
    const int last = SplitLogTokens(' ', line, tokens);
    std::vector<std::string> result;
    for (int i = 0; i <= last; ++i) {
        // Every token lies inside the line.
        EXPECT_GE(tokens[i].data(), line.data());
        EXPECT_LE(tokens[i].data() + tokens[i].size(), line.data() + line.size());
        result.emplace_back(tokens[i]);
    }
    return result;
}

// Two blanks give an empty token between them and a trailing blank gives an empty last token. Text
// right after a closing quote is dropped and leaves an empty token in its place.
TEST(LogTokenizer, SplitsAtSingleBlanksAndKeepsQuotedTextTogether) {
    const struct {
        std::string_view line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a b c", {"a", "b", "c"}},
        {"a  b", {"a", "", "b"}},
        {"a ", {"a", ""}},
        {"", {""}},
        {"\"Mozilla 5\" x", {"Mozilla 5", "x"}},
        {"x \"Mozilla 5\"", {"x", "Mozilla 5"}},
        {"x \"unclosed quote", {"x", "unclosed quote"}},
        {"\"\" y", {"", "y"}},
        {"\"a\"b c", {"a", "", "c"}},
        {"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.tokens) << c.line;
}

TEST(LogTokenizer, LastSlotTakesTheRestOfALongLine) {
    std::string line;
    for (int i = 0; i < 60; ++i)
        line += std::to_string(i) + " ";
    const auto tokens = Split(line);
    ASSERT_EQ(tokens.size(), std::size_t(MaxLogTokens));
    EXPECT_EQ(tokens[49], "49");
    // Slot 50 is the last one (the size check above makes MaxLogTokens 51). It holds everything
    // from "50" to the end of the line, trailing blank included.
    EXPECT_EQ(tokens[50], line.substr(line.find(" 50 ") + 1));
}

} // namespace
} // namespace qfo
