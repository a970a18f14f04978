/*
 * Tests number text. FormatFixed rounds half away from zero to a count of significant digits and
 * decimals with a given separator, and falls back to exponent form beyond the precision.
 * BytesToStr and MegabytesToStr pick B, KB, MB or GB in steps of 1024 and use the locale's decimal
 * separator. PercentToStr gives zero for a zero or negative total, and SafeDivide returns the
 * dividend for the tested small, zero and negative divisors.
 */
#include "model/NumberFormat.h"

#include "support/LocaleScope.h"

#include <gtest/gtest.h>
#include <limits>

namespace qfo {
namespace {

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroToSignificantDigits) {
    struct Case {
        double value;
        int precision, decimals;
        const char* expected;
    };
    // -0.04 comes out as 0.0, with no minus sign. 1234567.89 keeps seven significant digits and
    // zero-fills the decimal, and an eighth integer digit switches to exponent form with a
    // three-digit exponent.
    const Case cases[] = {
        {1.25, 7, 1, "1.3"},
        {1.35, 7, 1, "1.4"}, // 1.350000000000000088...
        {-1.25, 7, 1, "-1.3"},
        {-0.04, 7, 1, "0.0"},
        {0.05, 7, 1, "0.1"},
        {0.04, 7, 1, "0.0"},
        {0, 7, 2, "0.00"},
        {9.96, 7, 1, "10.0"},
        {999999.96, 7, 1, "1000000.0"},
        {123456.78, 7, 1, "123456.8"},
        {1234567.89, 7, 1, "1234568.0"}, // seven significant digits, then zeros
        {12345678.9, 7, 1, "1.234568E+007"},
        {12345678.9, 10, 1, "12345678.9"},
        {33.333333, 7, 2, "33.33"},
        {100, 7, 0, "100"},
        {std::numeric_limits<double>::quiet_NaN(), 7, 1, "NAN"},
        {std::numeric_limits<double>::infinity(), 7, 1, "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals, "."), c.expected) << c.value;
    EXPECT_EQ(FormatFixed(2.5, 7, 2, ","), "2,50");
}

TEST(NumberFormat, Bytes) {
    const TLocaleScope locale;
    struct Case {
        std::int64_t bytes;
        const char* expected;
    };
    // Up to 1024 a count stays in whole bytes; beyond that it is divided by 1024 per unit, shown
    // with one decimal: 1280 / 1024 = 1.25 shows as 1.3. GB is the largest unit, so 5e12 bytes is
    // 4656.6 GB.
    const Case cases[] = {
        {0, "0 B"},
        {-5, "-5 B"},
        {1024, "1024 B"},
        {1025, "1.0 KB"},
        {1280, "1.3 KB"},
        {1048576, "1024.0 KB"},
        {1048577, "1.0 MB"},
        {1073741824, "1024.0 MB"},
        {1073741825, "1.0 GB"},
        {5'000'000'000'000, "4656.6 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToStr(c.bytes), c.expected) << c.bytes;
}

TEST(NumberFormat, BytesUseTheLocaleSeparator) {
    const TLocaleScope locale("de_DE");
    EXPECT_EQ(BytesToStr(1025), "1,0 KB");
    EXPECT_EQ(PercentToStr(1, 3, 2), "33,33%");
}

TEST(NumberFormat, Megabytes) {
    const TLocaleScope locale;
    struct Case {
        double megabytes;
        const char* expected;
    };
    // Amounts below one KB turn back into whole bytes, where halves go to even (2.5 to 2, 3.5 to
    // 4), unlike FormatFixed; 1.05 MB shows as 1.1.
    const Case cases[] = {
        {0, "0 B"},
        {1.0 / 1024, "1024 B"},
        {2.5 / 1048576, "2 B"}, // halves round to even
        {3.5 / 1048576, "4 B"},
        {0.5, "512.0 KB"},
        {1, "1024.0 KB"},
        {1.05, "1.1 MB"},
        {1024, "1024.0 MB"},
        {1536, "1.5 GB"},
        {12345678.9, "12056.3 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MegabytesToStr(c.megabytes), c.expected) << c.megabytes;
}

TEST(NumberFormat, PercentAndSafeDivide) {
    const TLocaleScope locale;
    EXPECT_EQ(PercentToStr(1, 3, 1), "33.3%");
    EXPECT_EQ(PercentToStr(2, 3, 0), "67%");
    EXPECT_EQ(PercentToStr(5, 0, 2), "0.00%");
    EXPECT_EQ(PercentToStr(5, -1, 1), "0.0%");
    // A divisor of 4 divides normally; 0.01, 0 and -2 all give back the dividend 10.
    EXPECT_EQ(SafeDivide(10, 4), 2.5L);
    EXPECT_EQ(SafeDivide(10, 0.01L), 10);
    EXPECT_EQ(SafeDivide(10, 0), 10);
    EXPECT_EQ(SafeDivide(10, -2), 10);
}

} // namespace
} // namespace qfo
