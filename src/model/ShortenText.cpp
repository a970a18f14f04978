/*
 * Cuts a text to a pixel width by dropping whole characters from its end and appending "...",
 * measuring each attempt with the caller's width function.
 */
#include "model/ShortenText.h"

#include "model/TextCompare.h"

#include <vector>

namespace qfo {

std::string ShortenTextToWidth(std::string_view text, const TTextWidth& widthOf, int width) {
    if (widthOf(text) <= width)
        return std::string(text);
    // Character starts, so that a cut never splits a UTF-8 sequence.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); NextChar(text, i))
        starts.push_back(i);
    std::string result = std::string(text) + "...";
    // For example, with "abc" the loop tries "abc...", then "ab...", "a..." and "...", and it
    // stops at "..." even when that is still too wide.
    while (widthOf(result) > width && !starts.empty()) {
        const std::size_t length = starts.back();
        starts.pop_back();
        result = std::string(text.substr(0, length)) + "...";
    }
    return result;
}

} // namespace qfo
