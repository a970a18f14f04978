/*
 * Cuts query texts into pieces at "&" and keeps each query's pieces as part items interned in one
 * shared part list, sorted by text. Equal pieces of different queries are then the same object, so
 * ContainsAnyPart can match by pointer instead of by text.
 */
#include "model/CsUriQuery.h"

#include "model/TextCompare.h"

#include <algorithm>

namespace qfo {

std::vector<std::string_view> SplitQueryPieces(std::string_view query) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Each piece ends at a separator or at the last byte. Example "a=1&amp;b=2": at i = 3 it
    // pushes "a=1", skips "amp;" (i becomes 7, start 8), and at i = 10 pushes "b=2". A trailing
    // "&" adds no empty piece, "a&&b" gives an empty middle one, and an empty query gives none.
    for (std::size_t i = 0; i < query.size(); ++i) {
        const bool separator = query[i] == '&';
        if (!separator && i + 1 < query.size())
            continue;
        pieces.push_back(query.substr(start, i - start + (separator ? 0 : 1)));
        if (separator && query.substr(i, 5) == "&amp;")
            i += 4;
        start = i + 1;
    }
    return pieces;
}

void TCsUriQueryItem::SplitParts(TCsUriQueryPartList& partList) {
    for (const std::string_view piece : SplitQueryPieces(Text)) {
        TCsUriQueryPartItem* part = partList.FindOrAddKey(piece);
        // Sorted by text; an equal part goes in front of its twin, which is the same object.
        const auto at = std::lower_bound(Parts.begin(), Parts.end(), part, [](const auto* a, const auto* b) {
            return CompareBytes(a->Text, b->Text) < 0;
        });
        Parts.insert(at, part);
    }
}

// A linear scan of Parts for each wanted item, comparing pointers only.
bool TCsUriQueryItem::ContainsAnyPart(const TCsUriQueryPartList& list) const {
    for (const TCsUriQueryPartItem* wanted : list)
        if (std::find(Parts.begin(), Parts.end(), wanted) != Parts.end())
            return true;
    return false;
}

} // namespace qfo
