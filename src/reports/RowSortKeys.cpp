#include "reports/RowSortKeys.h"

#include "model/TextCompare.h"
#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>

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
    const bool oneLevel = std::all_of(keys.begin(), keys.end(),
                                      [](const TRowSortKey& key) { return key.Minor == 0 && key.Last == 0; });
    if (oneLevel) {
        // Most keys have one level: sorted as such they take less room and fewer compares.
        TSortVector<std::int64_t> majors(keys.size());
        for (std::size_t row = 0; row < keys.size(); ++row)
            majors[row] = keys[row].Major;
        const TSortVector<std::uint32_t> order = OrderByMajors(majors, direction);
        return std::vector<int>(order.begin(), order.end());
    }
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

TSortVector<std::uint32_t> OrderByMajors(const TSortVector<std::int64_t>& majors, int direction) {
    const std::size_t count = majors.size();
    TSortVector<std::uint32_t> order(count);
    if (count == 0)
        return order;
    const auto [lowest, highest] = std::minmax_element(majors.begin(), majors.end());
    const auto low = static_cast<std::uint64_t>(*lowest);
    const auto high = static_cast<std::uint64_t>(*highest);
    if (high - low <= UINT32_MAX) {
        // The major's distance from the end the direction starts at above the row number: one integer that
        // sorts as the pair.
        TSortVector<std::uint64_t> packed(count);
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row) {
                const auto major = static_cast<std::uint64_t>(majors[row]);
                packed[row] = (direction < 0 ? high - major : major - low) << 32 | row;
            }
        });
        SortDistinctInParallel(packed, std::less<>());
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                order[i] = static_cast<std::uint32_t>(packed[i]);
        });
        return order;
    }
    struct TEntry {
        std::int64_t Major;
        std::uint32_t Row;
    };
    TSortVector<TEntry> entries(count);
    for (std::size_t row = 0; row < count; ++row)
        entries[row] = {direction < 0 ? ~majors[row] : majors[row], static_cast<std::uint32_t>(row)};
    SortDistinctInParallel(entries, [](const TEntry& a, const TEntry& b) {
        return a.Major != b.Major ? a.Major < b.Major : a.Row < b.Row;
    });
    for (std::size_t i = 0; i < count; ++i)
        order[i] = entries[i].Row;
    return order;
}

} // namespace qfo
