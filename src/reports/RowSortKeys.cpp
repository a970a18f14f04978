#include "reports/RowSortKeys.h"

#include "model/TextCompare.h"
#include "platform/ParallelSort.h"

namespace qfo {

std::u32string FoldedTextKey(std::string_view text) {
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        key += FoldCase(NextChar(text, i));
    return key;
}

std::string AsciiFoldedTextKey(std::string_view text) {
    return UpperCaseAscii(text);
}

std::vector<int> OrderByKeys(const TRowSortKeys& keys, int direction) {
    struct TEntry {
        TRowSortKey Key;
        std::uint32_t Row;
    };
    // Complementing every level reverses the order while the row number still breaks ties upwards.
    const auto flip = [direction](std::int64_t level) { return direction < 0 ? ~level : level; };
    TSortVector<TEntry> entries(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
        entries[row] = {{flip(keys[row].Major), flip(keys[row].Minor), flip(keys[row].Last)},
                        static_cast<std::uint32_t>(row)};
    SortDistinctInParallel(entries, [](const TEntry& a, const TEntry& b) {
        if (a.Key != b.Key)
            return a.Key < b.Key;
        return a.Row < b.Row;
    });
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order[i] = static_cast<int>(entries[i].Row);
    return order;
}

} // namespace qfo
