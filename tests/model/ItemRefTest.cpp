/*
 * Tests TItemRef, a reference that converts from, compares with and dereferences like the raw
 * pointer it was made from, and THandleTable, which gives referenced items numbered handles; 0
 * means no handle. The handle tests each declare their own item type, so each works on a
 * THandleTable instance of its own and reads the size that table starts with. The last two tests
 * check TArrayOfBoolean, a resizable array of flags whose object is one 32-bit word: entries up to
 * InlineCount live in the word and longer arrays are kept beside it.
 */
#include "model/ItemRef.h"

#include "model/ArrayOfBoolean.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qfo {
namespace {

// One value per item, so what a reference reaches can be checked against the item it was made
// from.
struct TProbeItem {
    int value = 0;
};

TEST(ItemRef, BehavesLikeThePointerItWasGiven) {
    std::vector<std::unique_ptr<TProbeItem>> items;
    std::vector<TItemRef<TProbeItem>> refs;
    // Each of the 5000 items gets its own reference, made by implicit conversion from the raw
    // pointer.
    for (int i = 0; i < 5000; ++i) {
        items.push_back(std::make_unique<TProbeItem>(TProbeItem{i}));
        refs.emplace_back(items.back().get());
    }
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(refs[i].Get(), items[i].get());
        ASSERT_EQ(refs[i]->value, i);
    }
    // A second reference made from the same pointer equals the first, and a reference also
    // compares equal to the raw pointer itself.
    TItemRef<TProbeItem> again = items[17].get();
    EXPECT_TRUE(again == refs[17]);
    EXPECT_FALSE(again == refs[18]);
    EXPECT_TRUE(again == items[17].get());
    // A default-made reference holds null: it equals nullptr and tests false, and assigning
    // nullptr to a set reference makes it equal to this empty one.
    TItemRef<TProbeItem> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(empty);
    again = nullptr;
    EXPECT_TRUE(again == empty);
}

// So a reference does not notice that its item was replaced; the test checks that it then reaches
// the newer item and its value.
TEST(ItemRef, AnAddressTakenByANewItemKeepsItsHandle) {
    // Two items one after the other at the same place, as an allocator hands out a freed block again.
    alignas(TProbeItem) unsigned char storage[sizeof(TProbeItem)];
    // Placement new builds both items in one buffer; the explicit destructor call ends the first
    // item's life before the second begins.
    auto* first = new (storage) TProbeItem{1};
    const TItemRef<TProbeItem> firstRef = first;
    first->~TProbeItem();
    auto* second = new (storage) TProbeItem{2};
    const TItemRef<TProbeItem> secondRef = second;
    EXPECT_TRUE(firstRef == secondRef);
    EXPECT_EQ(secondRef.Get(), second);
    EXPECT_EQ(secondRef->value, 2);
}

// Find only reads: an item without a handle stays without one, and a handle found makes the same reference
// as the item does.
TEST(ItemRef, FindGivesTheHandleOfAnItemThatHasOne) {
    struct TFoundItem {
        int value = 0;
    };
    using TTable = THandleTable<TFoundItem>;
    std::vector<std::unique_ptr<TFoundItem>> items;
    for (int i = 0; i < 3000; ++i)
        items.push_back(std::make_unique<TFoundItem>(TFoundItem{i}));
    // Before any reference exists, Find gives 0 both for an item and for null.
    EXPECT_EQ(TTable::Find(items[0].get()), 0u);
    EXPECT_EQ(TTable::Find(nullptr), 0u);
    std::vector<TItemRef<TFoundItem>> refs;
    // Only even-indexed items get references, so the odd ones check that Find leaves an unknown
    // item without a handle.
    for (int i = 0; i < 3000; i += 2)
        refs.emplace_back(items[i].get());
    // The size is read once the references exist and compared at the end, so the 3000 Find calls
    // must add no entry.
    const std::size_t size = TTable::Size();
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t handle = TTable::Find(items[i].get());
        if (i % 2) {
            ASSERT_EQ(handle, 0u) << i;
            continue;
        }
        ASSERT_EQ(handle, refs[i / 2].Handle()) << i;
        // OfHandle turns the number back into a reference equal to the one made from the pointer.
        const auto found = TItemRef<TFoundItem>::OfHandle(handle);
        ASSERT_TRUE(found == refs[i / 2]) << i;
        ASSERT_EQ(found->value, i);
    }
    EXPECT_EQ(TTable::Size(), size);
}

// Items given their handles as unknown and items given them by reference, in turn across the table's growth,
// are numbered in the order they came and found again by either way.
TEST(ItemRef, AnUnknownItemIsNumberedAsAReferenceWouldNumberIt) {
    struct TUnknownItem {
        int value = 0;
    };
    using TTable = THandleTable<TUnknownItem>;
    std::vector<std::unique_ptr<TUnknownItem>> items;
    for (int i = 0; i < 5000; ++i)
        items.push_back(std::make_unique<TUnknownItem>(TUnknownItem{i}));
    // Handles follow on from whatever size the table has, one per new item: with before at 0, item
    // 0 gets 1 and item 1 gets 2.
    const std::size_t before = TTable::Size();
    std::vector<std::uint32_t> handles;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(TTable::Find(items[i].get()), 0u) << i;
        // Items with i % 3 == 0 go in through a reference and the rest through AddUnknown, so the
        // two ways interleave while the table grows.
        handles.push_back(i % 3 ? TTable::AddUnknown(items[i].get()) : TItemRef(items[i].get()).Handle());
        ASSERT_EQ(handles.back(), before + i + 1) << i;
    }
    // Afterwards Find, a fresh reference and ItemOf must all agree on each handle; making a
    // reference again must not renumber the item.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(TTable::Find(items[i].get()), handles[i]) << i;
        ASSERT_EQ(TItemRef(items[i].get()).Handle(), handles[i]) << i;
        ASSERT_EQ(TTable::ItemOf(handles[i])->value, i);
    }
    EXPECT_EQ(TTable::Size(), before + 5000);
}

TEST(ArrayOfBoolean, ResizeKeepsEntriesAndClearsNewOnes) {
    TArrayOfBoolean flags;
    EXPECT_TRUE(flags.empty());
    flags.resize(3);
    flags.Set(1, true);
    flags.resize(5);
    EXPECT_EQ(flags.size(), 5u);
    EXPECT_EQ((std::vector<bool>{flags[0], flags[1], flags[2], flags[3], flags[4]}),
              (std::vector<bool>{false, true, false, false, false}));
    // The copy is taken before the shrink, so it must still hold entry 1 after the original drops
    // to one entry.
    TArrayOfBoolean copy = flags;
    flags.resize(1);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(copy[1]);
    flags.resize(0);
    EXPECT_TRUE(flags.empty());
    // The object stays the size of one 32-bit word.
    EXPECT_EQ(sizeof(TArrayOfBoolean), sizeof(std::uint32_t));
}

// Arrays longer than fit in the word are kept beside it: entries survive resizing across that length both
// ways, and copies and the original stay apart.
TEST(ArrayOfBoolean, LongArraysKeepTheirEntries) {
    constexpr std::uint32_t Inline = TArrayOfBoolean::InlineCount;
    // First and second lengths: crossing InlineCount upward and downward by one, shrinking from
    // beyond it to 3, growing from 2 to beyond it, and growing while already beyond it.
    const std::uint32_t counts[][2] = {
        {Inline, Inline + 1}, {Inline + 1, Inline},       {Inline + 13, 3},
        {2, Inline + 40},     {Inline + 40, Inline + 41},
    };
    const auto setEveryThird = [](TArrayOfBoolean& flags) {
        for (std::uint32_t i = 0; i < flags.size(); ++i)
            flags.Set(i, i % 3 == 0);
    };
    for (const auto& [first, second] : counts) {
        TArrayOfBoolean flags;
        flags.resize(first);
        setEveryThird(flags);
        const TArrayOfBoolean copy = flags;
        flags.resize(second);
        ASSERT_EQ(flags.size(), second) << first << " -> " << second;
        for (std::uint32_t i = 0; i < second; ++i)
            EXPECT_EQ(flags[i], i < first && i % 3 == 0) << first << " -> " << second << " at " << i;
        // Writing to the original after copying checks that the copy does not share its storage.
        flags.Set(0, false);
        ASSERT_EQ(copy.size(), first);
        for (std::uint32_t i = 0; i < first; ++i)
            EXPECT_EQ(copy[i], i % 3 == 0) << first << " copy at " << i;
        // Assigning over an array that is already longer than InlineCount must give it the
        // source's size.
        TArrayOfBoolean assigned;
        assigned.resize(Inline + 5);
        assigned = flags;
        EXPECT_EQ(assigned.size(), second);
        EXPECT_FALSE(assigned.empty());
    }
}

} // namespace
} // namespace qfo
