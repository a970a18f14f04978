/*
 * Tests the colour arithmetic that themes rely on. It covers the two weight scales of Blend, the
 * 8-bit shift of Mix, and how system colours resolve before mixing. It checks ContrastRatio
 * against known luminance values, and checks that SetContrast moves a colour until it meets the
 * ratio its threshold requires, leaving colours that already stand out and ClNone alone.
 */
#include "themes/ThemeColor.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(ThemeColorTest, BlendTakesPercentagesBelowOneHundredAndThousandthsFromThere) {
    struct Case {
        TColor a, b;
        int weight;
        TColor expected;
    };
    const Case cases[] = {
        {0x0000FF, 0x000000, 50, 0x000080},           // (255*50 + 0 + 50) / 100 = 128
        {0x0000FF, 0x000000, 150, 0x000026},          // 15 % of red: (255*150 + 500) / 1000 = 38
        {0xFFFFFF, 0x000000, 70, Rgb(179, 179, 179)}, // (255*70 + 50) / 100 = 179
        {ClWindow, ClWindowText, 100, Rgb(26, 26, 26)},
        {0x123456, 0x654321, 0, 0x654321},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend(c.a, c.b, c.weight), c.expected) << c.weight;
}

TEST(ThemeColorTest, MixShiftsByEightBitsAndSystemColoursResolveFirst) {
    // (255*128) >> 8 = 127, because the shift truncates rather than rounds.
    EXPECT_EQ(Mix(0xFFFFFF, 0x000000, 128), Rgb(127, 127, 127));
    // ClWindow is resolved to 255 before mixing: (255*255) >> 8 = 254.
    EXPECT_EQ(Mix(ClWindow, 0x000000, 255), Rgb(254, 254, 254));
    EXPECT_EQ(MixNearest(ClBtnFace, ClBtnFace, 0), Rgb(239, 239, 239));
    EXPECT_EQ(Nearest(ClNone), ClNone);
    EXPECT_EQ(Resolve(ClWindowText), 0x000000u);
}

TEST(ThemeColorTest, ContrastRatioFollowsRelativeLuminance) {
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xFFFFFF), 1.0, 1e-9);
    // This grey falls just short of 4.5 against white.
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
}

TEST(ThemeColorTest, SetContrastReachesTheRatioOfItsThresholdAlongTheColoursLine) {
    struct Case {
        TColor colour, background;
        int threshold;
    };
    // The last two cases give equal colour and background, so SetContrast has to move the colour
    // from a ratio of 1.
    const Case cases[] = {
        {0x000000, 0xFEFDFB, 150}, {0xD8AC91, 0xECD7D0, 180}, {0xFFFFFF, 0xB79079, 100},
        {0x1E1D1C, 0x54504C, 150}, {0x686460, 0x1E1D1C, 200}, {0xA88963, 0xFFEBD1, 180},
        {0x808080, 0x808080, 100}, {0xF5EAE5, 0xF5EAE5, 80},
    };
    for (const Case& c : cases) {
        TColor moved = c.colour;
        SetContrast(moved, c.background, c.threshold);
        // The small tolerance absorbs floating-point rounding at the boundary.
        EXPECT_GE(ContrastRatio(moved, c.background), RequiredContrast(c.threshold) - 1e-9)
            << std::hex << c.colour << " on " << c.background;
    }
}

TEST(ThemeColorTest, SetContrastKeepsColoursThatStandOutAndNothingForNone) {
    TColor black = 0x000000;
    SetContrast(black, 0xFFFFFF, 200);
    EXPECT_EQ(black, 0x000000u);
    TColor none = ClNone;
    SetContrast(none, 0xFFFFFF, 200);
    EXPECT_EQ(none, ClNone);
    // A mid grey on white darkens rather than turning another hue.
    TColor grey = 0xA0A0A0;
    SetContrast(grey, 0xFFFFFF, 100);
    EXPECT_EQ(Red(grey), Green(grey));
    EXPECT_EQ(Green(grey), Blue(grey));
    EXPECT_LT(Red(grey), 0xA0);
}

} // namespace
} // namespace qfo
