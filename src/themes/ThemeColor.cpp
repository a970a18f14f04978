/*
 * Implements the theme colour arithmetic. System colours are resolved to fixed values first, then
 * Blend and Mix combine colours channel by channel, and Luminance and ContrastRatio compute
 * contrast. SetContrast uses these with a bisection to move a colour toward black or white until
 * it reaches the ratio for a threshold. ToQColor converts the result for Qt, with ClNone becoming
 * transparent.
 */
#include "themes/ThemeColor.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace qfo {

TColor Resolve(TColor c) {
    switch (c) {
    case ClActiveCaption:
        return Rgb(153, 180, 209);
    case ClWindow:
    case ClBtnHighlight:
        return 0xFFFFFF;
    case ClWindowFrame:
        return Rgb(100, 100, 100);
    case ClWindowText:
        return 0x000000;
    case ClBtnFace:
        return Rgb(240, 240, 240);
    case ClGrayText:
        return Rgb(109, 109, 109);
    case ClInfoBk:
        return Rgb(255, 255, 225);
    default:
        // ClNone and plain $00BBGGRR colours fall through unchanged.
        return c;
    }
}

namespace {

template <typename Channel>
TColor PerChannel(TColor a, TColor b, Channel channel) {
    // A system colour's low byte is an index, not a channel, so it must be resolved before it is
    // split.
    a = Resolve(a);
    b = Resolve(b);
    return Rgb(channel(Red(a), Red(b)), channel(Green(a), Green(b)), channel(Blue(a), Blue(b)));
}

double Linear(int channel) {
    const double s = channel / 255.0;
    // Converts a 0..255 channel to linear light, a straight line below the threshold and a 2.4
    // power above it. Channel 0 gives 0 and 255 gives 1.
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

TColor Toward(TColor c, TColor end, double t) {
    // Rounds each channel to the nearest integer; for example, channel 0 toward 255 at t = 0.5
    // gives lround(127.5) = 128.
    const auto step = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
    return Rgb(step(Red(c), Red(end)), step(Green(c), Green(end)), step(Blue(c), Blue(end)));
}

// The smallest step toward end that reaches the ratio, or nothing when even end does not.
bool StepToward(TColor c, TColor end, TColor background, double ratio, double& t) {
    // If the end colour itself misses the ratio, no step between the two can be relied on to reach
    // it.
    if (ContrastRatio(end, background) < ratio)
        return false;
    double low = 0, high = 1;
    // Each pass halves the interval, so after 24 passes high lies within 2^-24 of the smallest
    // passing step, and high always passes.
    for (int i = 0; i < 24; ++i) {
        const double mid = (low + high) / 2;
        (ContrastRatio(Toward(c, end, mid), background) >= ratio ? high : low) = mid;
    }
    t = high;
    return true;
}

} // namespace

TColor Blend(TColor a, TColor b, int weight) {
    // With weight 150 the divisor is 1000, so white blended with black gives (255*150 + 500) /
    // 1000 = 38 per channel.
    const int d = weight < 100 ? 100 : 1000;
    return PerChannel(a, b, [&](int x, int y) { return (x * weight + y * (d - weight) + d / 2) / d; });
}

TColor Mix(TColor a, TColor b, int weight) {
    // Dividing by 256 through the shift means weight 255 keeps slightly less than all of a; 255
    // mixed with 0 at weight 64 gives 16320 >> 8 = 63.
    return PerChannel(a, b, [&](int x, int y) { return (x * weight + y * (255 - weight)) >> 8; });
}

TColor Nearest(TColor c) {
    // ClNone is kept so that nothing is painted; every other colour is only resolved.
    return c == ClNone ? c : Resolve(c);
}

TColor MixNearest(TColor a, TColor b, int weight) {
    return Nearest(Mix(a, b, weight));
}

double Luminance(TColor c) {
    c = Resolve(c);
    return 0.2126 * Linear(Red(c)) + 0.7152 * Linear(Green(c)) + 0.0722 * Linear(Blue(c));
}

double ContrastRatio(TColor a, TColor b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

double RequiredContrast(int threshold) {
    return 1 + 3.5 * threshold / 100;
}

void SetContrast(TColor& c, TColor background, int threshold) {
    if (c == ClNone || background == ClNone)
        return;
    c = Resolve(c);
    background = Resolve(background);
    const double ratio = RequiredContrast(threshold);
    if (ContrastRatio(c, background) >= ratio)
        return;
    // A side that cannot reach the ratio keeps its value of 2, which is above any found step (at
    // most 1), so that side loses the comparison. When both sides reach the ratio, black wins a
    // tie.
    double toBlack = 2, toWhite = 2;
    const bool black = StepToward(c, 0x000000, background, ratio, toBlack);
    const bool white = StepToward(c, 0xFFFFFF, background, ratio, toWhite);
    if (black || white)
        c = toBlack <= toWhite ? Toward(c, 0x000000, toBlack) : Toward(c, 0xFFFFFF, toWhite);
    else
        c = ContrastRatio(0x000000, background) >= ContrastRatio(0xFFFFFF, background) ? 0x000000 : 0xFFFFFF;
}

QColor ToQColor(TColor c) {
    c = Resolve(c);
    // ClNone passes through Resolve unchanged and then maps to transparent.
    return c == ClNone ? QColor(::Qt::transparent) : QColor(Red(c), Green(c), Blue(c));
}

} // namespace qfo
