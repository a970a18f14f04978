#include "model/SortedObjectList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qfo {
namespace {

// Items with a key that orders them and a tag that tells equal ones apart; freeing is recorded.
struct TNumberItem {
    TNumberItem(int key, int tag, std::vector<int>* freed = nullptr)
        : key(key)
        , tag(tag)
        , freed(freed) {}
    ~TNumberItem() {
        if (freed)
            freed->push_back(tag);
    }
    int key;
    int tag;
    std::vector<int>* freed;
};

class TNumberList : public TSortedObjectList<TNumberItem> {
public:
    using TSortedObjectList::TSortedObjectList;
    int Compare(const TNumberItem& a, const TNumberItem& b) const override {
        return (a.key > b.key) - (a.key < b.key);
    }
};

std::unique_ptr<TNumberItem> Make(int key, int tag = 0, std::vector<int>* freed = nullptr) {
    return std::make_unique<TNumberItem>(key, tag, freed);
}

std::vector<int> Keys(const TNumberList& list) {
    std::vector<int> keys;
    for (const TNumberItem* item : list)
        keys.push_back(item->key);
    return keys;
}

std::vector<int> Tags(const TNumberList& list) {
    std::vector<int> tags;
    for (const TNumberItem* item : list)
        tags.push_back(item->tag);
    return tags;
}

// A list filled in the given order without sorting.
void Fill(TNumberList& list, const std::vector<int>& keys) {
    int tag = 0;
    for (const int key : keys)
        list.Add(Make(key, ++tag));
}

TEST(SortedObjectList, FindPositionFollowsTheBinarySearch) {
    TNumberList empty;
    EXPECT_EQ(empty.FindPosition(TNumberItem(7, 0), 0, -1), 0);

    TNumberList list;
    Fill(list, {10, 20, 20, 30, 40});
    struct Case {
        int probe, low, high, expected;
    };
    const Case cases[] = {
        {5, 0, 4, 0},  {10, 0, 4, 0}, {15, 0, 4, 1}, {20, 0, 4, 2}, // the middle item is met first
        {25, 0, 4, 3}, {30, 0, 4, 3}, {35, 0, 4, 4}, {40, 0, 4, 4}, {45, 0, 4, 5},
        {20, 0, 1, 1}, {45, 2, 2, 3}, {5, 3, 4, 3},  {50, 3, 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.FindPosition(TNumberItem(c.probe, 0), c.low, c.high), c.expected)
            << c.probe << " in [" << c.low << ", " << c.high << "]";
}

TEST(SortedObjectList, SortedInsertPutsAnEqualItemBeforeTheOneTheSearchMet) {
    TNumberList list;
    list.SetSorted(true);
    for (const auto& [key, tag] :
         std::vector<std::pair<int, int>>{{30, 1}, {10, 2}, {20, 3}, {20, 4}, {20, 5}})
        list.Add(Make(key, tag));
    EXPECT_EQ(Keys(list), (std::vector<int>{10, 20, 20, 20, 30}));
    EXPECT_EQ(Tags(list), (std::vector<int>{2, 5, 4, 3, 1}));
}

TEST(SortedObjectList, FindOrAddGivesThePresentItemAndFreesTheProbe) {
    std::vector<int> freed;
    {
        TNumberList list;
        list.SetSorted(true);
        EXPECT_EQ(list.FindOrAdd(Make(20, 1, &freed)), 0);
        EXPECT_EQ(list.FindOrAdd(Make(10, 2, &freed)), 0);
        EXPECT_EQ(list.FindOrAdd(Make(30, 3, &freed)), 2);
        EXPECT_EQ(list.FindOrAdd(Make(20, 4, &freed)), 1);
        EXPECT_EQ(freed, std::vector<int>{4});
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.GetItem(1)->tag, 1);
        EXPECT_EQ(list.FindOrAdd(std::unique_ptr<TNumberItem>()), 0);
        EXPECT_EQ(list.Count(), 3);
    }
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4}));
}

TEST(SortedObjectList, UnsortedFindOrAddTakesTheFirstEqualItemOrAppends) {
    TNumberList list;
    Fill(list, {5, 3, 5});
    EXPECT_EQ(list.FindOrAdd(Make(5, 9)), 0);
    EXPECT_EQ(list.FindOrAdd(Make(1, 9)), 3);
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 3, 5, 1}));
}

TEST(SortedObjectList, UniqueListRefusesAnEqualItemAndLeavesItWithTheCaller) {
    std::vector<int> freed;
    TNumberList list;
    list.SetUnique(true);
    list.InsertSorted(Make(10, 1, &freed));
    list.InsertSorted(Make(20, 2, &freed));
    auto duplicate = Make(20, 3, &freed);
    try {
        list.InsertSorted(std::move(duplicate));
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "Item already exist!");
    }
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->tag, 3);
    EXPECT_THROW(list.Add(Make(10, 4)), EListError);
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(freed.empty());
}

TEST(SortedObjectList, SetUniqueOnEqualItemsSortsRaisesAndStaysOff) {
    TNumberList list;
    Fill(list, {30, 10, 30, 20});
    try {
        list.SetUnique(true);
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "List already contain not unique elements!");
    }
    EXPECT_FALSE(list.Unique());
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(Keys(list), (std::vector<int>{10, 20, 30, 30}));

    TNumberList distinct;
    Fill(distinct, {3, 1, 2});
    distinct.SetUnique(true);
    EXPECT_TRUE(distinct.Unique());
    distinct.SetSorted(false);
    EXPECT_FALSE(distinct.Sorted());
    EXPECT_EQ(Keys(distinct), (std::vector<int>{1, 2, 3}));
}

TEST(SortedObjectList, CopyRangeTakesTheInclusiveKeyRange) {
    struct Case {
        int low, high;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {11, 19, {}},                   // between items
        {20, 20, {20, 20, 20}},         // equal probes take every equal item
        {15, 30, {20, 20, 20, 30}},     // bounds between and on items
        {0, 100, {10, 20, 20, 20, 30}}, // everything
        {31, 40, {}},                   // past the end
        {30, 10, {}},                   // reversed
    };
    for (const bool sorted : {true, false}) {
        TNumberList list;
        Fill(list, {20, 10, 20, 30, 20});
        list.SetSorted(sorted);
        for (const Case& c : cases) {
            TNumberList range(TOwnership::Refers);
            list.CopyRange(range, TNumberItem(c.low, 0), TNumberItem(c.high, 0));
            std::vector<int> keys = Keys(range);
            if (!sorted)
                std::sort(keys.begin(), keys.end());
            EXPECT_EQ(keys, c.expected) << c.low << ".." << c.high << (sorted ? " sorted" : " unsorted");
        }
    }
}

TEST(SortedObjectList, CreateCopyRefersToTheItemsInTheSourceOrder) {
    std::vector<int> freed;
    TNumberList list;
    list.SetSorted(true);
    for (const int key : {3, 1, 2})
        list.Add(Make(key, key, &freed));
    {
        const auto copy = TNumberList::CreateCopy(list);
        EXPECT_FALSE(copy->OwnsObjects());
        EXPECT_FALSE(copy->Sorted());
        EXPECT_EQ(Keys(*copy), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(copy->GetItem(0), list.GetItem(0));
    }
    EXPECT_TRUE(freed.empty());

    TNumberList sortedCopy(TOwnership::Refers);
    sortedCopy.SetSorted(true);
    TNumberList unsortedSource(TOwnership::Refers);
    for (const int i : {2, 0, 1})
        unsortedSource.Add(list.GetItem(i));
    sortedCopy.CopyFrom(unsortedSource);
    EXPECT_TRUE(sortedCopy.Sorted());
    EXPECT_EQ(Keys(sortedCopy), (std::vector<int>{1, 2, 3}));
}

TEST(SortedObjectList, QuickSortOrdersAnyRangeInPlace) {
    std::mt19937 random(7);
    for (const int size : {0, 1, 2, 3, 10, 1000}) {
        std::vector<int> keys(static_cast<std::size_t>(size));
        for (int& key : keys)
            key = static_cast<int>(random() % 50);
        TNumberList list;
        Fill(list, keys);
        if (size > 2) {
            list.QuickSort(1, size - 2);
            std::vector<int> expected = keys;
            std::sort(expected.begin() + 1, expected.end() - 1);
            EXPECT_EQ(Keys(list), expected) << size;
        }
        list.QuickSort(0, size - 1);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(Keys(list), keys) << size;
    }
    TNumberList ordered;
    std::vector<int> ascending(100000);
    for (int i = 0; i < 100000; ++i)
        ascending[static_cast<std::size_t>(i)] = i % 3 == 0 ? 100000 - i : i;
    Fill(ordered, ascending);
    ordered.SetSorted(true);
    const std::vector<int> sortedKeys = Keys(ordered);
    EXPECT_TRUE(std::is_sorted(sortedKeys.begin(), sortedKeys.end()));
}

TEST(SortedObjectList, OwningListFreesReplacedDeletedAndRemainingItems) {
    std::vector<int> freed;
    {
        TNumberList list;
        list.SetSorted(true);
        for (const int key : {1, 2, 3, 4})
            list.Add(Make(key, key, &freed));
        list.Delete(0);
        EXPECT_EQ(freed, std::vector<int>{1});
        list.SetItem(0, Make(9, 9, &freed)); // replaces 2, then the list sorts again
        EXPECT_EQ(freed, (std::vector<int>{1, 2}));
        EXPECT_EQ(Keys(list), (std::vector<int>{3, 4, 9}));
    }
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4, 9}));
}

TEST(SortedObjectList, ItemsAreHandedOverTheWayTheListHoldsThem) {
    TNumberList owning;
    TNumberList referring(TOwnership::Refers);
    TNumberItem item(1, 1);
    EXPECT_THROW(owning.Add(&item), std::logic_error);
    EXPECT_THROW(referring.Add(Make(1)), std::logic_error);
    EXPECT_THROW(owning.CopyFrom(referring), std::logic_error);
}

TEST(SortedObjectList, GettersCheckIndexAndClass) {
    struct TBase {
        virtual ~TBase() = default;
        int key = 0;
    };
    struct TLeft : TBase {};
    struct TRight : TBase {};
    class TMixedList : public TSortedObjectList<TBase> {
    public:
        using TSortedObjectList::TSortedObjectList;
        int Compare(const TBase& a, const TBase& b) const override { return a.key - b.key; }
    };
    TMixedList list;
    list.Add(std::make_unique<TLeft>());
    EXPECT_NE(list.GetItemAs<TLeft>(0), nullptr);
    EXPECT_THROW(list.GetItemAs<TRight>(0), EInvalidCast);
    EXPECT_THROW(list.GetItem(1), EListError);
    EXPECT_THROW(list.GetItem(-1), EListError);
}

} // namespace
} // namespace qfo
