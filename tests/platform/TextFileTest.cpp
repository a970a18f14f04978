#include "platform/TextFile.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(TextFile, SplitsAtEveryKindOfLineEnd) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextFile, BytesThatAreNotUtf8AreReadAsWindows1252) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"plain", "plain"},
        {"\xe2\x82\xac and \xf0\x9f\x98\x80", "\xe2\x82\xac and \xf0\x9f\x98\x80"},
        {"\x80", "\xe2\x82\xac"},
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                 // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // surrogate
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},             // cut short
        {"\xef\xbb\xbf\xc3\xa9", "\xc3\xa9"},             // mark dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace qfo
