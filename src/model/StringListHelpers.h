#pragma once

#include "model/TextCompare.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qfo {

// Keeps the first of entries whose texts are equal ignoring case, in their order. textOf gives an entry's
// text, so entries may carry attached objects.
template <class Entry, class TextOf>
void RemoveDuplicateStrings(std::vector<Entry>& entries, TextOf textOf) {
    std::unordered_set<std::string> seen;
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry& entry : entries) {
        const std::string_view text = textOf(entry);
        std::string folded;
        for (std::size_t i = 0; i < text.size();)
            AppendUtf8(folded, FoldCase(NextChar(text, i)));
        if (seen.insert(std::move(folded)).second)
            kept.push_back(std::move(entry));
    }
    entries = std::move(kept);
}

inline void RemoveDuplicateStrings(std::vector<std::string>& entries) {
    RemoveDuplicateStrings(entries, [](const std::string& text) { return std::string_view(text); });
}

} // namespace qfo
