/*
 * Tests TParamList, the NAME=value lines that report settings are kept in: reading any line end,
 * writing back with CRLF, merging one list into another, and reading integers with a fallback.
 */
#include "reports/ParamList.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// A value runs from the first '=' to the end of the line, so "Top = pages" and "x=y" keep theirs.
// Empty lines are dropped. An absent name reads as "", and only Has tells it apart from an empty
// value.
TEST(ParamList, TextRoundTripsAndReadsEveryLineEnd) {
    const std::string stored = "REPORTTYPE=Files\r\nREPORTINDEX=12\r\nREPORTDESC=Top = pages\r\nSORT=1";
    EXPECT_EQ(TParamList::FromText(stored).Text(), stored);

    const TParamList mixed = TParamList::FromText("A=1\nB=2\rC=3\r\n\r\nD=x=y\n");
    EXPECT_EQ(mixed.Lines(), (std::vector<std::string>{"A=1", "B=2", "C=3", "D=x=y"}));
    EXPECT_EQ(mixed.Value("D"), "x=y");
    EXPECT_EQ(mixed.Value("E"), "");
    EXPECT_FALSE(mixed.Has("E"));
}

TEST(ParamList, MergeSetsReplacesAndRemoves) {
    struct Case {
        const char* before;
        const char* incoming;
        const char* after;
    };
    // An incoming value that is empty or a single blank deletes the name. Any other value replaces
    // an existing line in place or is appended at the end. Names are matched case-sensitively.
    const Case cases[] = {
        {"SORT=3\r\nVALUE=1", "SORT= ", "VALUE=1"},           // one blank removes
        {"SORT=3\r\nVALUE=1", "SORT=", "VALUE=1"},            // an empty value removes too
        {"SORT=3\r\nVALUE=1", "SORT=4", "SORT=4\r\nVALUE=1"}, // replaced in place
        {"SORT=3", "VALUE=2\r\nSORTDIR=-1", "SORT=3\r\nVALUE=2\r\nSORTDIR=-1"},
        {"", "NOTSET= ", ""}, // removing what is absent changes nothing
        {"IncludeUnknown=1", "INCLUDEUNKNOWN=0", "IncludeUnknown=1\r\nINCLUDEUNKNOWN=0"}, // names are exact
    };
    for (const Case& c : cases) {
        TParamList list = TParamList::FromText(c.before);
        list.Merge(TParamList::FromText(c.incoming));
        EXPECT_EQ(list.Text(), c.after) << c.before << " + " << c.incoming;
    }
}

TEST(ParamList, BadNumbersTakeTheDefault) {
    struct Case {
        const char* text;
        int expected;
    };
    // Only an optional sign and digits that fit an int are read. A leading space, trailing
    // letters, a bare sign or overflow all give the default of 7.
    const Case cases[] = {
        {"SORT=4", 4},  {"SORT=-1", -1}, {"SORT=+2", 2},          {"SORT=", 7},  {"", 7}, {"SORT=4x", 7},
        {"SORT= 4", 7}, {"SORT=x", 7},   {"SORT=99999999999", 7}, {"SORT=-", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TParamList::FromText(c.text).IntValue("SORT", 7), c.expected) << c.text;
}

} // namespace
} // namespace qfo
