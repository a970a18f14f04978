/*
 * Table-driven tests for the reference-file text helpers. SplitDataFields breaks a line into
 * fields, SplitDataPair cuts a line at its first TAB into a key and the rest, and TryWholeNumber
 * reads a signed 32-bit integer. Each case gives the input and the expected outcome, and a failed
 * check names the line that caused it.
 */
#include "model/ReferenceFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

// Fields split on TABs when the line has one, else on runs of blanks; quotes group text, and empty
// or blank-only lines give no fields.
TEST(ReferenceFile, DataFields) {
    struct {
        const char* line;
        std::vector<std::string> fields;
    } const cases[] = {
        {"a\tb c\td", {"a", "b c", "d"}}, // a TAB line keeps blanks inside fields
        {"a b  c", {"a", "b", "c"}},
        {"\"a \"\"b\"\" c\" d", {"a \"b\" c", "d"}}, // a doubled quote stands for one
        {"'x y'z w", {"x yz", "w"}},                 // text after the closing quote stays in the field
        {"\"open ended", {"open ended"}},
        {"  \t  ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitDataFields(c.line), c.fields) << c.line;
}

// A line is rejected if it starts with '#', has an empty first part, has an empty rest or has no
// TAB; first and rest are checked only when the split succeeds.
TEST(ReferenceFile, DataPairs) {
    struct {
        const char* line;
        bool ok;
        const char* first;
        const char* rest;
    } const cases[] = {
        {"200\tOK", true, "200", "OK"}, {"a\tb\tc", true, "a", "b\tc"}, {"#200\tOK", false, "", ""},
        {"\tOK", false, "", ""},        {"200\t", false, "", ""},       {"200 OK", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string_view first;
        std::string_view rest;
        EXPECT_EQ(SplitDataPair(c.line, first, rest), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(rest, c.rest);
        }
    }
}

// The value starts at 7 so a failed read can be seen to leave it untouched; 2147483648 is one past
// the int32 maximum.
TEST(ReferenceFile, WholeNumbers) {
    std::int32_t value = 7;
    EXPECT_TRUE(TryWholeNumber("+12", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(TryWholeNumber("-3", value));
    EXPECT_EQ(value, -3);
    for (const char* bad : {"", "+", "1x", " 1", "2147483648", "0x10", "1.5"}) {
        value = 7;
        EXPECT_FALSE(TryWholeNumber(bad, value)) << bad;
        EXPECT_EQ(value, 7) << "a failed read leaves the value";
    }
}

} // namespace
} // namespace qfo
