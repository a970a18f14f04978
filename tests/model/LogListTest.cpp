/*
 * Tests the hit lists. TLogList orders hits by time and, at equal times, pages before files before
 * other stems; TLogListByRealTime also breaks ties by an 8-bit sequence. Sorting a whole list must
 * leave ties exactly where the hit-by-hit quicksort leaves them. A list stores THitStore hit
 * numbers rather than pointers, keeps a single hit without a heap block, can use another list's
 * sorted room until it deletes, and caches its first and last times. The fixture makes stems of
 * each kind and hits in one store.
 */
#include "model/LogList.h"

#include "model/CsUriStem.h"
#include "model/HitStore.h"
#include "platform/Errors.h"
#include "platform/ListAlgorithms.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qfo {
namespace {

// Stems of each kind and hits made in a hit store, as the builder makes them.
class LogListTest : public testing::Test {
protected:
    // Each stem gets one kind flag; both carries the page and the file flag, so it can be compared
    // against a plain page.
    LogListTest() {
        page->IsPage = true;
        file->IsFile = true;
        image->IsImage = true;
        both->IsPage = both->IsFile = true;
    }
    // Makes a hit in the fixture's store; the sequence is cut to 8 bits, as the builder's wrapping
    // counter is.
    TLogItem* Hit(TDateTime time, TCsUriStemItem* stem, int sequence = 0) {
        TLogItem* hit = hits.CreateItem();
        hit->Time = time;
        hit->Stem = stem;
        hit->Sequence = static_cast<std::uint8_t>(sequence);
        return hit;
    }
    // Copies a list through its iterators, so whole orders can be compared with EXPECT_EQ.
    static std::vector<TLogItem*> Items(const TLogList& list) { return {list.begin(), list.end()}; }

    TCsUriStemList stems;
    TCsUriStemItem* page = stems.FindOrAddKey("/index.htm");
    TCsUriStemItem* file = stems.FindOrAddKey("/setup.zip");
    TCsUriStemItem* image = stems.FindOrAddKey("/logo.gif");
    TCsUriStemItem* other = stems.FindOrAddKey("/style.css");
    TCsUriStemItem* both = stems.FindOrAddKey("/get.htm");
    THitStore hits;
};

TEST_F(LogListTest, EqualTimesOrderPagesBeforeFilesBeforeOthers) {
    // Each pair names the stem that must sort first at an equal time; a hit with no stem counts
    // after a page.
    struct {
        TCsUriStemItem* first;
        TCsUriStemItem* second;
    } const cases[] = {{page, image}, {page, file}, {file, image},
                       {file, other}, {both, file}, {page, nullptr}};
    for (const auto& c : cases) {
        // The first hit gets the higher sequence, so the real-time order can only put it first if
        // the kind decides before the sequence.
        TLogItem* a = Hit(1.5, c.first, 2);
        TLogItem* b = Hit(1.5, c.second, 1);
        EXPECT_LT(TLogList::CompareByTime(*a, *b), 0) << a->Stem->Text;
        EXPECT_GT(TLogList::CompareByTime(*b, *a), 0) << a->Stem->Text;
        EXPECT_LT(TLogList::CompareByRealTime(*a, *b), 0) << "kind comes before the reading order";
    }
    // A stem that is both page and file ties with a plain page, so the page flag alone settles the
    // first rank.
    EXPECT_EQ(TLogList::CompareByTime(*Hit(1.5, page), *Hit(1.5, both)), 0);
    // The image sorts first because its time is smaller, however little; kind counts only at equal
    // times.
    EXPECT_LT(TLogList::CompareByTime(*Hit(1.5, image), *Hit(1.5 + 1e-9, page)), 0)
        << "times compare exactly";
}

TEST_F(LogListTest, RealTimeOrderBreaksTiesByTheWrappingSequence) {
    // 256 hits as the builder numbers them: 1, 2, ..., 255, 0.
    std::vector<TLogItem*> made;
    std::uint8_t counter = 0;
    for (int i = 0; i < 256; ++i)
        made.push_back(Hit(2.0, image, ++counter));
    EXPECT_EQ(made[254]->Sequence, 255);
    EXPECT_EQ(made[255]->Sequence, 0);

    // Sequences compare as raw values, so the wrapped 0 comes before 1 and sequence 255 ends up
    // last.
    TLogListByRealTime byRealTime;
    byRealTime.SetSorted(true);
    for (TLogItem* hit : made)
        byRealTime.Add(hit);
    EXPECT_EQ(byRealTime.GetItem(0), made[255]) << "hit 256 (sequence 0) orders first";
    EXPECT_EQ(byRealTime.GetItem(255), made[254]);

    TLogList byTime;
    EXPECT_EQ(byTime.Compare(*made[255], *made[254]), 0) << "the plain order ignores the sequence";
}

TEST_F(LogListTest, LongListsSortAsTheHitByHitQuicksortLeavesTies) {
    // Few distinct times, kinds and sequences: most hits tie with others in one order or both.
    TCsUriStemItem* const kinds[] = {page, file, image, other, both, nullptr};
    // Lengths on both sides of 64 and a long one, each in both orders.
    for (const int length : {63, 64, 65, 1000}) {
        for (const bool byRealTime : {false, true}) {
            TLogListByRealTime realTimeList;
            TLogList timeList;
            TLogList& list = byRealTime ? realTimeList : timeList;
            for (int i = 0; i < length; ++i)
                list.Add(Hit(1.0 + (i * 7919 % 13) / 4.0, kinds[i * 31 % 6], i * 17 % 5));
            std::vector<TLogItem*> expected = Items(list);
            // The expected order is QuickSortRange run over the arrival order with the list's own
            // Compare; SetSorted must match it hit by hit, which fixes where equal hits land and
            // not just that the result is ordered.
            QuickSortRange(expected.data(), 0, length - 1,
                           [&](const TLogItem& a, const TLogItem& b) { return list.Compare(a, b); });
            list.SetSorted(true);
            EXPECT_EQ(Items(list), expected) << length << (byRealTime ? " by real time" : " by time");
        }
    }
}

TEST_F(LogListTest, ListsInOrderAlreadyKeepTheQuicksortsOrderOfTies) {
    // Hits mostly arrive in time order; a tie anywhere must still leave the quicksort's order.
    TCsUriStemItem* const kinds[] = {page, file, other};
    const struct {
        const char* what;
        int length;
        int tieEvery; // 0: no two hits tie
    } cases[] = {
        {"short, in strict order", 20, 0},      {"short, a tie", 20, 7},
        {"long, in strict order", 500, 0},      {"long, ties in order", 500, 3},
        {"long, one tie at the end", 500, 499},
    };
    for (const auto& c : cases) {
        for (const bool byRealTime : {false, true}) {
            TLogListByRealTime realTimeList;
            TLogList timeList;
            TLogList& list = byRealTime ? realTimeList : timeList;
            // Each hit is one second (1/86400 day) later than the one before, except at indexes
            // that are multiples of tieEvery, which repeat the previous time.
            double time = 1.0;
            for (int i = 0; i < c.length; ++i) {
                if (c.tieEvery == 0 || i % c.tieEvery != 0)
                    time += 1.0 / 86400;
                // Pages at every third index and other stems elsewhere, all with sequence 0, so
                // tied hits of one kind stay fully equal in both orders.
                list.Add(Hit(time, kinds[i % 3 == 0 ? 0 : 2], 0));
            }
            std::vector<TLogItem*> expected = Items(list);
            QuickSortRange(expected.data(), 0, c.length - 1,
                           [&](const TLogItem& a, const TLogItem& b) { return list.Compare(a, b); });
            if (c.tieEvery == 0) {
                EXPECT_EQ(expected, Items(list)) << "the order was strict already";
            }
            list.SetSorted(true);
            EXPECT_EQ(Items(list), expected) << c.what << (byRealTime ? " by real time" : " by time");
        }
    }
}

TEST_F(LogListTest, SortedInsertAndCopyRange) {
    TLogList list;
    list.SetSorted(true);
    TLogItem* late = Hit(3, page);
    TLogItem* early = Hit(1, page);
    TLogItem* middleImage = Hit(2, image);
    TLogItem* middlePage = Hit(2, page);
    // The hits come out of order into a sorted list, so each Add must place its hit by search; at
    // time 2 the page goes before the image.
    for (TLogItem* hit : {late, early, middleImage, middlePage})
        list.Add(hit);
    EXPECT_EQ(Items(list), (std::vector<TLogItem*>{early, middlePage, middleImage, late}));

    TLogList range;
    // CopyRange takes the hits from the first bound on, up to the second, as Compare ranks them.
    // Bounds page at 2 and other at 2 take both time-2 hits; bounds at 2.5 and 2.6 meet none.
    list.CopyRange(range, *Hit(2, page), *Hit(2, other));
    EXPECT_EQ(Items(range), (std::vector<TLogItem*>{middlePage, middleImage}));
    TLogList none;
    list.CopyRange(none, *Hit(2.5, page), *Hit(2.6, page));
    EXPECT_EQ(none.Count(), 0);

    // An equal hit goes in front of the equal one that the search meets first.
    TLogItem* twin = Hit(2, page);
    // Add returns the index the hit went to: 1, ahead of middlePage, which sits at 1 until then.
    EXPECT_EQ(list.Add(twin), 1);
}

TEST_F(LogListTest, StorageGrowsFromOneInlineHitAndShrinksBack) {
    TLogList list;
    EXPECT_EQ(list.BytesReserved(), 0u);
    TLogItem* first = Hit(1, page);
    list.Add(first);
    EXPECT_EQ(list.BytesReserved(), 0u) << "one hit needs no heap block";
    std::vector<TLogItem*> added{first};
    for (int i = 2; i <= 40; ++i)
        added.push_back(Hit(i, page));
    for (std::size_t i = 1; i < added.size(); ++i)
        list.Add(added[i]);
    EXPECT_EQ(Items(list), added);
    // After trimming, the capacity matches the 40 hits exactly.
    list.TrimCapacity();
    EXPECT_EQ(list.Capacity(), 40);
    // Deleting from the back down to index 1 leaves only the first hit, and trimming then gives up
    // the heap block.
    for (int i = 39; i >= 1; --i)
        list.Delete(i);
    list.TrimCapacity();
    EXPECT_EQ(list.BytesReserved(), 0u);
    EXPECT_EQ(Items(list), std::vector<TLogItem*>{first});
    // An index at the count or below zero raises EListError.
    EXPECT_THROW(list.GetItem(1), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);

    TLogList copy;
    copy.SetSorted(true);
    TLogList unsorted;
    for (TLogItem* hit : {added[5], added[2], added[9]})
        unsorted.Add(hit);
    // CopyFrom into a sorted list orders hits taken from an unsorted one: added[5], added[2],
    // added[9] come out as added[2], added[5], added[9].
    copy.CopyFrom(unsorted);
    EXPECT_EQ(Items(copy), (std::vector<TLogItem*>{added[2], added[5], added[9]}));
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST_F(LogListTest, ASharedListHoldsTheSourcesSortedHitsInItsRoom) {
    const std::vector<TLogItem*> made{Hit(3, page), Hit(1, file), Hit(2, page)};
    std::vector<std::uint32_t> room;
    // The room holds store numbers in arrival order. HoldIn on a sorted list leaves them in time
    // order in that same room, as the begin check below shows.
    for (const TLogItem* hit : made)
        room.push_back(THitStore::NumberOf(hit));
    TLogList source;
    source.SetSorted(true);
    source.HoldIn(room.data(), 3);
    EXPECT_EQ(Items(source), (std::vector<TLogItem*>{made[1], made[2], made[0]}));
    TLogList shared;
    shared.ShareWith(source);
    EXPECT_TRUE(shared.Sorted());
    EXPECT_EQ(shared.begin(), TLogList::TIterator(room.data())) << "no copy of the hits";
    EXPECT_EQ(Items(shared), Items(source));
    EXPECT_EQ(shared.BytesReserved(), 0u);
    // A list that deletes takes its own copy first; the other keeps its hits.
    const std::vector<TLogItem*> before = Items(source);
    shared.Delete(0);
    EXPECT_EQ(Items(source), before);
    EXPECT_EQ(Items(shared), std::vector<TLogItem*>(before.begin() + 1, before.end()));

    // A one-hit list can be shared too; the sharer gets the hit but no sorted flag, because that
    // source was never set sorted.
    TLogList one;
    one.Add(made[0]);
    TLogList sharedOne;
    sharedOne.ShareWith(one);
    EXPECT_EQ(Items(sharedOne), std::vector<TLogItem*>{made[0]});
    EXPECT_FALSE(sharedOne.Sorted());

    // A list whose block is its own would leave the sharer dangling once it grows or goes.
    TLogList owning;
    owning.Add(made[0]);
    owning.Add(made[1]);
    EXPECT_THROW(shared.ShareWith(owning), std::logic_error);
    // A real-time list cannot use a plain list's room, since the two orders differ.
    TLogListByRealTime otherOrder;
    EXPECT_THROW(otherOrder.ShareWith(source), std::logic_error);
}

// A list keeps hit numbers, which name a block's slot and the place in it: hits on both sides of a block's
// end and in another store keep their places, and a store made after one was freed takes its slot again.
TEST_F(LogListTest, ListsHoldHitsAcrossBlocksAndStores) {
    // Fills the store past one block, so hits sit on both sides of the boundary, then takes one
    // more hit from a second store.
    constexpr auto block = THitStore::BlockHits;
    while (hits.Count() < static_cast<int>(block) + 2)
        hits.CreateItem();
    auto second = std::make_unique<THitStore>();
    struct {
        TLogItem* hit;
        TDateTime time;
    } const cases[] = {
        {hits.At(0), 5},         {hits.At(block - 1), 1},   {hits.At(block), 4},
        {hits.At(block + 1), 2}, {second->CreateItem(), 3},
    };
    TLogList list;
    list.SetSorted(true);
    for (const auto& c : cases) {
        c.hit->Time = c.time;
        list.Add(c.hit);
        // Each hit's number must map back to the same pointer.
        EXPECT_EQ(THitStore::HitOf(THitStore::NumberOf(c.hit)), c.hit) << c.time;
    }
    // Sorted by the times 1 to 5 given in the cases.
    EXPECT_EQ(Items(list),
              (std::vector<TLogItem*>{cases[1].hit, cases[3].hit, cases[4].hit, cases[2].hit, cases[0].hit}));
    for (const std::size_t index : {std::size_t{0}, block - 1, block, block + 1})
        EXPECT_EQ(hits.NumberAt(index), THitStore::NumberOf(hits.At(index))) << index;

    // The number of the second store's hit is kept. Once that hit leaves the list and its store is
    // destroyed, the next store made reuses the slot, so the same number now names that store's
    // first hit.
    const std::uint32_t freed = THitStore::NumberOf(cases[4].hit);
    list.Delete(2);
    second.reset();
    THitStore third;
    TLogItem* made = third.CreateItem();
    EXPECT_EQ(THitStore::NumberOf(made), freed);
    EXPECT_EQ(THitStore::HitOf(freed), made);
    list.Add(made);
    EXPECT_EQ(list.GetItem(0), made) << "a zeroed hit sorts first";
    EXPECT_EQ(list.GetItem(4), cases[0].hit);

    TLogItem outside;
    // A hit on the stack, made by no store, cannot be added: Add raises std::logic_error.
    EXPECT_THROW(list.Add(&outside), std::logic_error);
}

TEST_F(LogListTest, TimeSpanIsComputedOnFirstRequestAndCached) {
    TLogListByRealTime list;
    EXPECT_EQ(list.GetFirstTime(), 0);
    EXPECT_EQ(list.FirstTime, 0) << "an empty list computes nothing";
    for (TDateTime time : {5.0, 2.0, 7.0, 3.0})
        list.Add(Hit(time, page));
    EXPECT_EQ(list.GetLastTime(), 7.0);
    EXPECT_EQ(list.GetFirstTime(), 2.0);
    list.Add(Hit(1.0, page));
    EXPECT_EQ(list.GetFirstTime(), 2.0) << "hits added after the first request do not refresh the cache";

    // Here too an empty first request caches nothing, so the later request sees both hits and
    // finds 0.5 and 4.0 though they were added out of order.
    TLogList plain;
    EXPECT_EQ(plain.GetFirstTime(), 0);
    plain.Add(Hit(4.0, page));
    plain.Add(Hit(0.5, page));
    EXPECT_EQ(plain.GetFirstTime(), 0.5);
    EXPECT_EQ(plain.GetLastTime(), 4.0);
}

TEST_F(LogListTest, TheStoreMakesZeroedHitsInReadingOrder) {
    TLogItem* made = hits.CreateItem();
    EXPECT_EQ(made->Time, 0);
    EXPECT_EQ(made->Stem.Get(), nullptr);
    EXPECT_EQ(made->TimedSession, nullptr);
    // Pins the size of TLogItem at 48 bytes.
    EXPECT_EQ(sizeof(TLogItem), 48u);
    // Across several blocks: every hit stays where it was made and keeps its place.
    std::vector<TLogItem*> madeInOrder{made};
    // 20,000 hits span several store blocks; each stores its index in Bytes, so GetItem can be
    // checked by value.
    for (int i = 1; i < 20'000; ++i) {
        madeInOrder.push_back(Hit(i, page));
        madeInOrder.back()->Bytes = static_cast<std::uint32_t>(i);
    }
    EXPECT_EQ(hits.Count(), 20'000);
    EXPECT_EQ((std::vector<TLogItem*>(hits.begin(), hits.end())), madeInOrder);
    EXPECT_EQ(hits.GetItem(12'345)->Bytes, 12'345u);
    // GetItem on the store rejects the index equal to Count and -1 with EListError.
    EXPECT_THROW(hits.GetItem(20'000), EListError);
    EXPECT_THROW(hits.GetItem(-1), EListError);
}

} // namespace
} // namespace qfo
