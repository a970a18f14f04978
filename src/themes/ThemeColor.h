#pragma once

#include <cstdint>

class QColor;

namespace qfo {

// A colour as the themes compute with it: $00BBGGRR, or one of the system colours below ($FF0000nn), or
// ClNone (nothing is painted). System colours are resolved to their values before any arithmetic.
using TColor = std::uint32_t;

constexpr TColor ClNone = 0x1FFFFFFF;
constexpr TColor ClActiveCaption = 0xFF000002;
constexpr TColor ClWindow = 0xFF000005;
constexpr TColor ClWindowFrame = 0xFF000006;
constexpr TColor ClWindowText = 0xFF000008;
constexpr TColor ClBtnFace = 0xFF00000F;
constexpr TColor ClGrayText = 0xFF000011;
constexpr TColor ClBtnHighlight = 0xFF000014;
constexpr TColor ClInfoBk = 0xFF000018;
constexpr TColor ClGray = 0x808080;

constexpr TColor Rgb(int red, int green, int blue) {
    return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 | static_cast<TColor>(blue) << 16;
}
constexpr int Red(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int Green(TColor c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
constexpr int Blue(TColor c) {
    return static_cast<int>(c >> 16 & 0xFF);
}

// The value of a system colour (our fixed desktop values, so pictures and tests do not depend on the
// desktop); any other colour unchanged.
TColor Resolve(TColor c);

// Per channel (A*W + B*(D-W) + D/2) / D with D = 100 below W = 100 and 1000 from there: W under 100 is a
// percentage, from 100 on thousandths.
TColor Blend(TColor a, TColor b, int weight);
// Per channel (A*W + B*(255-W)) >> 8, W from 0 to 255.
TColor Mix(TColor a, TColor b, int weight);
// The screen's nearest colour: every screen we draw on has 24 bits, so a colour is its own nearest.
TColor Nearest(TColor c);
TColor MixNearest(TColor a, TColor b, int weight);

// WCAG 2 relative luminance (0..1) and contrast ratio (1..21).
double Luminance(TColor c);
double ContrastRatio(TColor a, TColor b);

// The contrast helper. A threshold T asks for the contrast ratio 1 + 3.5 * T / 100 against the background:
// T 80 gives 3.8:1, T 100 4.5:1, T 150 6.25:1, T 180 7.3:1, T 200 8:1, so every text that the themes pass
// through it with T of 100 or more reads at 4.5:1 at least. A colour that already reaches it is left alone;
// otherwise it moves along its own line toward black or white, whichever gets there with the smaller
// step, and stops where it reaches the ratio (at black or white when neither end can).
double RequiredContrast(int threshold);
void SetContrast(TColor& c, TColor background, int threshold);

QColor ToQColor(TColor c);

} // namespace qfo
