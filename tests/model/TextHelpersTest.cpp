#include "model/FileHelpers.h"
#include "model/ShortenText.h"
#include "model/StringListHelpers.h"
#include "model/TextCompare.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <utility>

namespace qfo {
namespace {

TEST(TextCompare, BytesAndTextOrders) {
    struct Case {
        const char* a;
        const char* b;
        int bytes, text;
    };
    const Case cases[] = {
        {"a", "a", 0, 0},
        {"a", "b", -1, -1},
        {"B", "a", -1, 1},
        {"ab", "a", 1, 1},
        {"", "a", -1, -1},
        {"\xC3\xA4", "z", 1, 1},
        {"\xC3\xA4", "\xC3\x84", 1, 0},
        {"\xE4", "\xC4", 1, 0}, // invalid UTF-8 reads as Latin-1
        {"ABC", "abc", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareBytes(c.a, c.b), c.bytes) << c.a << " / " << c.b;
        EXPECT_EQ(CompareText(c.a, c.b), c.text) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    }
}

TEST(TextCompare, ContainsTextIgnoresCase) {
    struct Case {
        const char* text;
        const char* part;
        bool contains;
    };
    const Case cases[] = {
        {"/Index.HTM", "index.htm", true},
        {"/index.htm", "DEX", true},
        {"abc", "", true},
        {"", "", true},
        {"", "a", false},
        {"ab", "abc", false},
        {"aab", "ab", true}, // a failed start does not skip the next one
        {"Stra\xC3\x9F" "e \xC3\x84rger", "\xC3\xA4RG", true},
        {"abc", "c", true},
        {"abc", "cd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsText(c.text, c.part), c.contains) << c.text << " / " << c.part;
}

TEST(TextCompare, MalformedUtf8ReadsByteByByte) {
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xC0\x80\xED\xA0\x80";
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < text.size();)
        chars.push_back(NextChar(text, i));
    const std::vector<char32_t> expected = {'a', 0xE4, 0x20AC, 0x1F600, 0xC3, 0xC0, 0x80, 0xED, 0xA0, 0x80};
    EXPECT_EQ(chars, expected);
    std::string back;
    for (const char32_t c : {char32_t(0xE4), char32_t(0x20AC), char32_t(0x1F600)})
        AppendUtf8(back, c);
    EXPECT_EQ(back, "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextHelpers, ShortenTextToWidth) {
    // Ten pixels per character.
    const TTextWidth widthOf = [](std::string_view text) {
        int count = 0;
        for (std::size_t i = 0; i < text.size(); NextChar(text, i))
            ++count;
        return count * 10;
    };
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"short", 50, "short"},
        {"longer text", 80, "longe..."},
        {"abc\xC3\xA4\xC3\xA4\xC3\xA4", 55, "ab..."},
        {"x\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 55, "x\xC3\xA4..."},
        {"abcdef", 20, "..."},
        {"abcdef", 30, "..."},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenTextToWidth(c.text, widthOf, c.width), c.expected) << c.text << " in " << c.width;
}

TEST(TextHelpers, RemoveDuplicateStringsKeepsTheFirstIgnoringCase) {
    std::vector<std::string> texts = {"A", "b", "a", "B", "\xC3\xA4", "\xC3\x84", "c"};
    RemoveDuplicateStrings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "b", "\xC3\xA4", "c"}));

    std::vector<std::pair<std::string, int>> withObjects = {{"x", 1}, {"X", 2}, {"y", 3}};
    RemoveDuplicateStrings(withObjects, [](const auto& entry) { return std::string_view(entry.first); });
    EXPECT_EQ(withObjects, (std::vector<std::pair<std::string, int>>{{"x", 1}, {"y", 3}}));
}

TEST(TextHelpers, FileSizeByName) {
    const test::TTempFolder folder;
    const auto file = folder.Path() / "log.txt";
    test::WriteFile(file, "12345");
    EXPECT_EQ(FileSizeByName(file), 5);
    EXPECT_EQ(FileSizeByName(folder.Path() / "missing.txt"), 0);
}

} // namespace
} // namespace qfo
