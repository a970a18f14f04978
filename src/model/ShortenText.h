#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qfo {

// Width of a text in pixels, as the canvas that will draw it measures it.
using TTextWidth = std::function<int(std::string_view text)>;

// The text when it fits the width; else the text cut character by character with "..." appended until it
// fits, and "..." alone when nothing else fits.
std::string ShortenTextToWidth(std::string_view text, const TTextWidth& widthOf, int width);

} // namespace qfo
