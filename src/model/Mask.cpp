#include "model/Mask.h"

#include "model/TextCompare.h"

namespace qfo {
namespace {

// Whether c (folded) is in the set that starts after "[" at position; moves position past the "]".
bool MatchesSet(std::string_view mask, std::size_t& position, char32_t c) {
    bool negate = false;
    if (mask[position] == '!') {
        negate = true;
        ++position;
    }
    bool found = false;
    while (mask[position] != ']') {
        const char32_t low = FoldCase(NextChar(mask, position));
        char32_t high = low;
        if (mask[position] == '-' && position + 1 < mask.size() && mask[position + 1] != ']') {
            ++position;
            high = FoldCase(NextChar(mask, position));
        }
        found = found || (c >= low && c <= high);
    }
    ++position;
    return found != negate;
}

// Whether the mask element at position matches c (folded); moves position past the element.
bool MatchesOne(std::string_view mask, std::size_t& position, char32_t c) {
    switch (mask[position]) {
    case '?':
        ++position;
        return true;
    case '[':
        ++position;
        return MatchesSet(mask, position, c);
    default:
        return FoldCase(NextChar(mask, position)) == c;
    }
}

} // namespace

bool IsValidMask(std::string_view mask) {
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '[')
            continue;
        std::size_t close = i + 1;
        if (close < mask.size() && mask[close] == '!')
            ++close;
        close = mask.find(']', close);
        if (close == std::string_view::npos)
            return false;
        i = close;
    }
    return true;
}

void CheckMask(std::string_view mask) {
    if (!IsValidMask(mask))
        throw EMaskError("Invalid mask");
}

bool MatchesMask(std::string_view text, std::string_view mask) {
    CheckMask(mask);
    return MatchesValidMask(text, mask);
}

bool MatchesValidMask(std::string_view text, std::string_view mask) {
    constexpr std::size_t None = std::string_view::npos;
    std::size_t t = 0;
    std::size_t m = 0;
    std::size_t afterStar = None; // mask position after the last "*" met
    std::size_t starText = 0;     // text position that "*" has consumed up to
    while (t < text.size()) {
        if (m < mask.size()) {
            if (mask[m] == '*') {
                afterStar = ++m;
                starText = t;
                continue;
            }
            std::size_t nextT = t;
            const char32_t c = FoldCase(NextChar(text, nextT));
            std::size_t nextM = m;
            if (MatchesOne(mask, nextM, c)) {
                t = nextT;
                m = nextM;
                continue;
            }
        }
        if (afterStar == None)
            return false;
        // Let the last "*" take one more character and retry from there.
        NextChar(text, starText);
        t = starText;
        m = afterStar;
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace qfo
