#include "reports/RowSortKeys.h"

#include "model/TextCompare.h"
#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <utility>

namespace qfo {

std::u32string FoldedTextKey(std::string_view text) {
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        key += FoldCase(NextChar(text, i));
    return key;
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
    // The major's distance from the end the direction starts at.
    const auto distance = [&](std::int64_t major) {
        return direction < 0 ? high - static_cast<std::uint64_t>(major)
                             : static_cast<std::uint64_t>(major) - low;
    };
    if (high - low < count) {
        // Majors no farther apart than the rows (ranks, counts): each row counted into its major's place, the
        // rows of one major in their order, without a sort.
        std::vector<std::uint32_t> next(high - low + 1);
        for (const std::int64_t major : majors)
            ++next[distance(major)];
        std::uint32_t place = 0;
        for (std::uint32_t& start : next)
            place += std::exchange(start, place);
        for (std::size_t row = 0; row < count; ++row)
            order[next[distance(majors[row])]++] = static_cast<std::uint32_t>(row);
        return order;
    }
    if (high - low <= UINT32_MAX) {
        // The major's distance from the end the direction starts at above the row number: one integer that
        // sorts as the pair.
        TSortVector<std::uint64_t> packed(count);
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row)
                packed[row] = distance(majors[row]) << 32 | row;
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
