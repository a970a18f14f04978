#pragma once

#include "model/Wildcards.h"
#include "reports/ParamList.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qfo {

// Reading helpers shared by the parameter pages.

// A kilobyte figure as a numeric edit holds it ("1.5", or with the locale's decimal separator); text that
// is no number, or a negative or endless one, reads as 0.
double KilobyteValue(std::string_view text);

// The item of the list whose text equals the value ignoring case, or the fallback.
std::string_view ChooseIgnoringCase(std::string_view value, std::span<const std::string_view> items,
                                    std::string_view fallback);

// The sign of a bandwidth criterion: ">=" unless the key holds "<=".
inline std::string SignValue(const TParamList& list, std::string_view key) {
    return list.Value(key) == "<=" ? "<=" : ">=";
}

// A filter for tests that may run on several threads. Matching visits every mask, so matching once here
// tells the user of an invalid mask on this thread; the tests then find it told already.
inline TWildcardFilter CompiledFilter(std::string_view text) {
    TWildcardFilter filter(text);
    filter.Matches(" ");
    return filter;
}

// The items of a text list (nil: none) whose text passes a wildcard filter.
template <class Item, class List>
std::unordered_set<const Item*> MatchingItems(const List* list, std::string_view filter) {
    std::unordered_set<const Item*> matching;
    const TWildcardFilter compiled(filter);
    if (list)
        for (const Item* item : *list)
            if (compiled.Matches(item->Text))
                matching.insert(item);
    return matching;
}

} // namespace qfo
