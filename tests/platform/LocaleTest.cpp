#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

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
    EXPECT_EQ(ShortDateFormat().find("MMM"), std::string::npos);
}

TEST(Locale, NamedLocales) {
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDate(2009, 5, 31, date));
    const auto c = MakeLocale("C");
    EXPECT_EQ(c->DecimalSeparator(), ".");
    EXPECT_EQ(c->ShortDayName(1), "Sun");
    EXPECT_EQ(c->ShortDayName(7), "Sat");
    EXPECT_EQ(c->FormatShortDate(date), "31 05 2009");
    const auto german = MakeLocale("de_DE");
    EXPECT_EQ(german->DecimalSeparator(), ",");

    SetLocale(german.get());
    EXPECT_EQ(Locale().DecimalSeparator(), ",");
    SetLocale(nullptr);
}

} // namespace
} // namespace qfo
