#pragma once

#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"
#include "reports/AsciiTextRanks.h"
#include "reports/PositionIndex.h"
#include "reports/SortRoom.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace qfo {

// A row's place in a sort by one column, computed once per row so that a sort compares integers: the
// levels compare in turn, ascending.
struct TRowSortKey {
    std::int64_t Major = 0;
    std::int64_t Minor = 0;
    std::int64_t Last = 0;
    auto operator<=>(const TRowSortKey&) const = default;
};

// The rows' keys of one sort, in the room kept between sorts.
using TRowSortKeys = TSortVector<TRowSortKey>;

// Integers in the order of the numbers; doubles without tolerance, 0 and -0 as one.
template <class T>
std::int64_t NumberKey(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        const auto bits = std::bit_cast<std::int64_t>(static_cast<double>(value) + 0.0);
        // Negative doubles order by magnitude the other way round.
        return bits < 0 ? bits ^ INT64_MAX : bits;
    } else {
        return static_cast<std::int64_t>(value);
    }
}

// A key whose order (operator<) is the order of CompareText.
std::u32string FoldedTextKey(std::string_view text);

// The rank of each distinct item from the distinct items sorted (items that tie side by side),
// compareDistinct(i, j) telling whether neighbours tie (0): items that tie share a rank.
template <class CompareDistinct>
std::vector<std::int64_t> RanksOfSorted(const std::vector<std::uint32_t>& sorted,
                                        CompareDistinct compareDistinct) {
    std::vector<std::int64_t> rankOf(sorted.size());
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && compareDistinct(sorted[i - 1], sorted[i]) != 0)
            ++rank;
        rankOf[sorted[i]] = rank;
    }
    return rankOf;
}

// Each row's rank, its item's from rankOf.
inline std::vector<std::int64_t> RowRanks(const TSortVector<std::uint32_t>& rowItems,
                                          const std::vector<std::int64_t>& rankOf) {
    std::vector<std::int64_t> ranks(rowItems.size());
    ParallelFor(rowItems.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row)
            ranks[row] = rankOf[rowItems[row]];
    });
    return ranks;
}

// The numbers of the distinct items, 0 to count - 1.
inline std::vector<std::uint32_t> DistinctNumbers(std::size_t count) {
    std::vector<std::uint32_t> numbers(count);
    for (std::uint32_t i = 0; i < count; ++i)
        numbers[i] = i;
    return numbers;
}

// The rows' items as numbers of their distinct items, the distinct items in the order they first occur.
template <class Items, class Item = typename Items::value_type>
TSortVector<std::uint32_t> NumberDistinctItems(const Items& rowItems, std::vector<Item>& distinct) {
    // Items that are pointers are told apart by address in an open table, cheaper than a node per item.
    std::conditional_t<std::is_pointer_v<Item>, TIdentityIndex, std::unordered_map<Item, std::uint32_t>>
        numbers;
    TSortVector<std::uint32_t> numbered(rowItems.size());
    for (std::size_t row = 0; row < rowItems.size(); ++row) {
        // Neighbouring rows often share their item (the hits of one visit): that spares the lookup.
        if (row > 0 && rowItems[row] == rowItems[row - 1]) {
            numbered[row] = numbered[row - 1];
            continue;
        }
        const auto next = static_cast<std::uint32_t>(distinct.size());
        std::uint32_t number = next;
        if constexpr (std::is_pointer_v<Item>)
            number = numbers.FindOrAdd(rowItems[row], next);
        else
            number = numbers.try_emplace(rowItems[row], next).first->second;
        if (number == next)
            distinct.push_back(rowItems[row]);
        numbered[row] = number;
    }
    return numbered;
}

// Each row's rank by its item (a pointer or value), compare(a, b) ordering the items (negative, 0 or
// positive); the compare sees each distinct item, not each row.
template <class Items, class Compare>
std::vector<std::int64_t> RanksByCompare(const Items& rowItems, Compare compare) {
    std::vector<typename Items::value_type> distinct;
    const TSortVector<std::uint32_t> numbered = NumberDistinctItems(rowItems, distinct);
    const auto compareDistinct = [&](std::uint32_t a, std::uint32_t b) {
        return compare(distinct[a], distinct[b]);
    };
    std::vector<std::uint32_t> sorted = DistinctNumbers(distinct.size());
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compareDistinct(a, b) < 0; });
    return RowRanks(numbered, RanksOfSorted(sorted, compareDistinct));
}

// The rank of each of the keys in their order (operator<), keys that tie sharing a rank; the keys sort on
// the shared workers.
template <class Key>
std::vector<std::int64_t> RanksOfKeys(const std::vector<Key>& keys) {
    std::vector<std::uint32_t> sorted = DistinctNumbers(keys.size());
    // The key's number breaks ties, which share their rank whatever their order.
    SortDistinctInParallel(sorted, [&](std::uint32_t a, std::uint32_t b) {
        return keys[a] < keys[b] || (!(keys[b] < keys[a]) && a < b);
    });
    return RanksOfSorted(sorted, [&](std::uint32_t a, std::uint32_t b) {
        return keys[a] < keys[b] ? -1 : (keys[b] < keys[a] ? 1 : 0);
    });
}

// The rank of each of the distinct items, keyOf(item) giving a key whose operator< is the items' order; the
// items' keys are made side by side.
template <class Distinct, class KeyOf>
std::vector<std::int64_t> RanksOfDistinct(const Distinct& distinct, KeyOf keyOf) {
    using TKey = decltype(keyOf(distinct.front()));
    std::vector<TKey> keys(distinct.size());
    ParallelFor(distinct.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            keys[i] = keyOf(distinct[i]);
    });
    return RanksOfKeys(keys);
}

// Each row's rank by its item, keyOf(item) giving a key whose operator< is the items' order; the key is
// made once per distinct item.
template <class Items, class KeyOf>
std::vector<std::int64_t> RanksByKey(const Items& rowItems, KeyOf keyOf) {
    std::vector<typename Items::value_type> distinct;
    const TSortVector<std::uint32_t> numbered = NumberDistinctItems(rowItems, distinct);
    return RowRanks(numbered, RanksOfDistinct(distinct, keyOf));
}

// Each row's rank by its item's text in the order of CompareTextAscii, textOf(item, room) giving the text as
// RanksOfAsciiTexts asks; the text is taken once per distinct item.
template <class Items, class TextOf>
std::vector<std::int64_t> RanksByAsciiText(const Items& rowItems, TextOf textOf) {
    std::vector<typename Items::value_type> distinct;
    const TSortVector<std::uint32_t> numbered = NumberDistinctItems(rowItems, distinct);
    return RowRanks(numbered, RanksOfAsciiTexts(distinct.size(), [&](std::size_t number, std::string& room) {
                        return textOf(distinct[number], room);
                    }));
}

// Each row's item, itemOf(row) for the rows 0 to count - 1, the rows' parts side by side on the shared
// workers (reaching an item is mostly waiting for memory).
template <class ItemOf>
auto RowItems(std::size_t count, ItemOf itemOf) {
    TSortVector<decltype(itemOf(std::size_t()))> items(count);
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row)
            items[row] = itemOf(row);
    });
    return items;
}

// Sort keys of one level: each row's number, numberOf(row) for the rows 0 to count - 1.
template <class NumberOf>
TRowSortKeys NumberKeys(std::size_t count, NumberOf numberOf) {
    TRowSortKeys keys(count);
    for (std::size_t row = 0; row < count; ++row)
        keys[row] = {NumberKey(numberOf(row)), 0, 0};
    return keys;
}

// Sort keys of one level from ranks.
inline TRowSortKeys MajorKeys(const std::vector<std::int64_t>& majors) {
    TRowSortKeys keys(majors.size());
    for (std::size_t row = 0; row < majors.size(); ++row)
        keys[row] = {majors[row], 0, 0};
    return keys;
}

// The row order that sorts rows by their keys: direction 1 ascending, -1 descending; rows with equal keys
// keep their order.
std::vector<int> OrderByKeys(const TRowSortKeys& keys, int direction);
// The same for keys of one level, the rows' majors.
TSortVector<std::uint32_t> OrderByMajors(const TSortVector<std::int64_t>& majors, int direction);

} // namespace qfo
