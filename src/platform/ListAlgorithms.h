#pragma once

#include <utility>

namespace qfo {

// The two algorithms that every ordered list of the model shares, over an array of item pointers (or
// anything indexed like one), so that lists with their own storage find and sort exactly as
// TSortedObjectList does.

// Index of an equal item in [low, high], else the index at which the object would be inserted;
// itemVersusObject(item) stands for Compare(item, object). When equal items are present the one that the
// binary search meets first answers, so an insertion goes in front of it.
template <class Items, class ItemVersusObject>
int FindSortedPosition(Items items, ItemVersusObject itemVersusObject, int low, int high) {
    while (true) {
        if (high < low)
            return low;
        const int atLow = itemVersusObject(*items[low]);
        if (atLow == 0)
            return low;
        if (low == high)
            return atLow < 0 ? low + 1 : low;
        const int middle = (low + high) / 2;
        const int atMiddle = itemVersusObject(*items[middle]);
        if (atMiddle == 0)
            return middle;
        if (atMiddle < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
}

// The index range [first, last] of the items x of a sorted array with low <= x <= high, found as the
// documented key-range copy finds it (empty when last < first); versusLow(item) stands for
// Compare(item, low) and versusHigh(item) for Compare(item, high).
template <class Items, class VersusLow, class VersusHigh>
std::pair<int, int> FindSortedRange(Items items, int count, VersusLow versusLow, VersusHigh versusHigh) {
    int first = FindSortedPosition(items, versusLow, 0, count - 1);
    int last = FindSortedPosition(items, versusHigh, 0, count - 1);
    if (last == count || versusHigh(*items[last]) != 0)
        --last;
    while (first > 0 && versusLow(*items[first - 1]) >= 0)
        --first;
    while (last >= 0 && last + 1 < count && versusHigh(*items[last + 1]) <= 0)
        ++last;
    return {first, last};
}

// One partition of the quicksort below, with the middle value as pivot: afterwards no value of [low, j] sorts
// after the pivot and none of [i, high] before it, and the values between j and i are in place. Returns {i,
// j}.
template <class Value, class Compare>
std::pair<int, int> PartitionValues(Value* values, int low, int high, Compare& compare) {
    int i = low;
    int j = high;
    const Value pivot = values[(low + high) / 2];
    do {
        while (i < high && compare(values[i], pivot) < 0)
            ++i;
        while (j > low && compare(values[j], pivot) > 0)
            --j;
        if (i <= j) {
            std::swap(values[i], values[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    return {i, j};
}

// Whether every value of [low, high] compares below the next one. A comparison without a tolerance then
// orders all of them strictly, so any sort would leave them as they are.
template <class Value, class Compare>
bool IsInStrictOrder(const Value* values, int low, int high, Compare compare) {
    for (int i = low; i < high; ++i)
        if (compare(values[i], values[i + 1]) >= 0)
            return false;
    return true;
}

// In-place quicksort of [low, high] of an array of values (item pointers, or keys that stand for items) with
// the middle value as pivot; equal values end in no defined order, but the same values in the same order
// always end alike. The scans stop at the range's ends, so a comparison with a tolerance cannot run them out
// of the range.
template <class Value, class Compare>
void QuickSortValues(Value* values, int low, int high, Compare compare) {
    while (low < high) {
        const auto [i, j] = PartitionValues(values, low, high, compare);
        // The two parts are independent, so sorting the smaller one first only bounds the stack depth.
        if (j - low < high - i) {
            QuickSortValues(values, low, j, compare);
            low = i;
        } else {
            QuickSortValues(values, i, high, compare);
            high = j;
        }
    }
}

// The quicksort over an array of item pointers, comparing the items.
template <class Item, class Compare>
void QuickSortRange(Item** items, int low, int high, Compare compare) {
    QuickSortValues(items, low, high, [&](const Item* a, const Item* b) { return compare(*a, *b); });
}

} // namespace qfo
