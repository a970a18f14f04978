/*
 * Tests the locale layer: stripping month names out of short date formats, the fixed separators,
 * day names and date text of named locales, the process-wide locale switch, and that short dates
 * parse back to the very value that was formatted.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Three or more M's in either case, as in "mmm" or "MMMMM", collapse to the numeric "MM", while
// one or two M's are left as they stand.
TEST(Locale, ShortDateFormatsLoseTheirMonthNames) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"dd-MMM-yyyy", "dd-MM-yyyy"},
        {"MMMM d, yyyy", "MM d, yyyy"},
        {"d. MMMM yyyy", "d. MM yyyy"},
        {"d/M/yy", "d/M/yy"},
        {"mmm d", "MM d"},
        {"MMMMM", "MM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutMonthNames(c.format), c.expected) << c.format;
    // The format actually in use must already be free of any month-name pattern.
    EXPECT_EQ(ShortDateFormat().find("MMM"), std::string::npos);
}

TEST(Locale, NamedLocales) {
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDate(2009, 5, 31, date));
    const auto c = MakeLocale("C");
    EXPECT_EQ(c->DecimalSeparator(), ".");
    EXPECT_EQ(c->ShortDayName(1), "Sun");
    EXPECT_EQ(c->ShortDayName(7), "Sat");
    // The C locale writes day, month and four-digit year separated by blanks.
    EXPECT_EQ(c->FormatShortDate(date), "31 05 2009");
    const auto german = MakeLocale("de_DE");
    EXPECT_EQ(german->DecimalSeparator(), ",");

    // SetLocale changes what Locale() returns for the whole process, so it is reset to nullptr
    // before the test ends.
    SetLocale(german.get());
    EXPECT_EQ(Locale().DecimalSeparator(), ",");
    SetLocale(nullptr);
}

TEST(Locale, ShortDatesReadBackAsWritten) {
    struct Case {
        const char* locale;
        int year;
    };
    // en_US writes two-digit years.
    const Case cases[] = {{"C", 2024}, {"C", 1999}, {"en_US", 2024}, {"de_DE", 2001}, {"en_GB", 1987}};
    for (const Case& c : cases) {
        const auto locale = MakeLocale(c.locale);
        TDateTime date = 0;
        ASSERT_TRUE(TryEncodeDate(c.year, 3, 4, date));
        // Starting from -1 means a parse that reports success without writing the date still fails
        // the comparison.
        TDateTime read = -1;
        ASSERT_TRUE(locale->TryParseShortDate(locale->FormatShortDate(date), read)) << c.locale;
        EXPECT_EQ(read, date) << c.locale << " " << locale->FormatShortDate(date);
    }
    const auto c = MakeLocale("C");
    // Preset to 7 to check that every failed parse leaves the output untouched; the inputs cover
    // empty text, month 13, 30 February, a word and a missing year.
    TDateTime read = 7;
    for (const char* bad : {"", "31 13 2009", "30 02 2009", "yesterday", "12 05"}) {
        EXPECT_FALSE(c->TryParseShortDate(bad, read)) << bad;
        EXPECT_EQ(read, 7) << bad;
    }
}

} // namespace
} // namespace qfo
