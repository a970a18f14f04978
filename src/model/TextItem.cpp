/*
 * Matches the item's text against a wildcard filter through MatchesWildcards.
 */
#include "model/TextItem.h"

#include "model/Wildcards.h"

namespace qfo {

bool TTextItem::MatchesMaskList(std::string_view filter) const {
    return MatchesWildcards(Text, filter);
}

} // namespace qfo
