#include "model/SessionList.h"

#include "model/QuarryModel.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qfo {
namespace {

// Sessions of the list's room and heap sessions side by side; each holds a heap block of its own (goal
// flags), so a session that is never ended leaks and one freed twice or freed as a heap block shows under
// the sanitizers.
TSessionItem* Marked(TSessionItem& session, double start) {
    session.StartTime = start;
    session.GoalFlags.resize(3);
    return &session;
}

TEST(SessionListTest, AppendedSessionsFollowInOrderAndGoWithTheList) {
    TSessionList list;
    list.Add(std::unique_ptr<TSessionItem>(Marked(*new TSessionItem, 1)));
    const auto made = list.AppendNew(3);
    ASSERT_EQ(made.size(), 3u);
    for (std::size_t i = 0; i < made.size(); ++i)
        Marked(made[i], 2.0 + static_cast<double>(i));
    list.Add(std::unique_ptr<TSessionItem>(Marked(*new TSessionItem, 5)));
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetItem(i)->StartTime, 1.0 + i);
    EXPECT_EQ(list.GetItem(1), &made[0]);

    list.Delete(2); // a stored session
    list.Delete(0); // a heap session
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0)->StartTime, 2.0);
    EXPECT_EQ(list.GetItem(1)->StartTime, 4.0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    Marked(list.AppendNew(2)[1], 7); // ended with the list
}

// The first start and the last time are found side by side in parts of the list: wherever they lie, in the
// first, a middle or the last part, they are found.
TEST(SessionListTest, FirstAndLastTimesWhereverTheyLie) {
    constexpr int Count = 20000;
    const struct {
        int first; // the position of the earliest start
        int last;  // the position of the latest
    } cases[] = {
        {0, Count - 1}, {Count - 1, 0}, {Count / 2, Count / 2 + 1}, {1, 1}, {Count / 3, Count * 2 / 3}};
    const TQuarryModel model;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.last);
        TSessionList list;
        const auto made = list.AppendNew(Count);
        for (int i = 0; i < Count; ++i)
            made[static_cast<std::size_t>(i)].StartTime = 100 + i % 50;
        made[static_cast<std::size_t>(c.first)].StartTime = 5;
        made[static_cast<std::size_t>(c.last)].StartTime = c.first == c.last ? 5 : 900;
        EXPECT_EQ(list.GetFirstTime(), 5);
        // Sessions without hits end where they start.
        EXPECT_EQ(list.GetLastTime(model), c.first == c.last ? 149 : 900);
    }
}

TEST(SessionListTest, TakingOverSessionsTakesTheirRoom) {
    TSessionList owner;
    {
        TSessionList source;
        for (TSessionItem& session : source.AppendNew(2))
            Marked(session, 9);
        source.Add(std::unique_ptr<TSessionItem>(Marked(*new TSessionItem, 8)));
        owner.SetSorted(true);
        owner.TakeOwnershipFrom(source);
        EXPECT_EQ(source.Count(), 0);
    }
    ASSERT_EQ(owner.Count(), 3);
    EXPECT_EQ(owner.GetItem(0)->StartTime, 8.0);
    for (const TSessionItem* session : owner)
        EXPECT_EQ(session->GoalFlags.size(), 3u);
}

TEST(SessionListTest, RefusesRoomForSortedOrReferringListsAndTakingOverReferences) {
    TSessionList sorted;
    sorted.SetSorted(true);
    EXPECT_THROW(sorted.AppendNew(1), std::logic_error);
    TSessionList referring(TOwnership::Refers);
    EXPECT_THROW(referring.AppendNew(1), std::logic_error);

    TSessionList owner;
    TSessionItem* session = owner.AppendNew(1).data();
    referring.Add(session);
    TSessionList other;
    EXPECT_THROW(other.TakeOwnershipFrom(referring), std::logic_error);
    EXPECT_EQ(referring.Count(), 1);
    EXPECT_TRUE(owner.AppendNew(0).empty());
    EXPECT_EQ(owner.Count(), 1);
}

TEST(SessionListTest, ArrangingPutsTheSessionsInTheGivenOrderOnce) {
    TSessionList list;
    const auto made = list.AppendNew(4);
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i].StartTime = static_cast<double>(i);
    const std::uint32_t order[] = {2, 0, 3, 1};
    list.ArrangeSorted(order);
    EXPECT_TRUE(list.Sorted());
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetItem(i), &made[order[i]]);

    TSessionList other;
    other.AppendNew(3);
    for (const std::vector<std::uint32_t>& wrong : {std::vector<std::uint32_t>{0, 1}, {0, 1, 1}, {0, 1, 3}}) {
        EXPECT_THROW(other.ArrangeSorted(wrong), std::logic_error);
        EXPECT_FALSE(other.Sorted());
    }
}

// Arranging finds the sessions in the store's blocks when the list holds just those, in the blocks' order,
// and copies the list otherwise: each shape of list comes out in the given order.
TEST(SessionListTest, ArrangingFindsEachSessionHoweverTheListWasMade) {
    enum class TShape { OneBlock, ThreeBlocks, HeapSessionFirst, StoredSessionDeleted, BlockTakenOver };
    for (const TShape shape : {TShape::OneBlock, TShape::ThreeBlocks, TShape::HeapSessionFirst,
                               TShape::StoredSessionDeleted, TShape::BlockTakenOver}) {
        SCOPED_TRACE(static_cast<int>(shape));
        TSessionList list;
        TSessionList source;
        switch (shape) {
        case TShape::OneBlock:
            list.AppendNew(6);
            break;
        case TShape::ThreeBlocks:
            list.AppendNew(1);
            list.AppendNew(3);
            list.AppendNew(2);
            break;
        case TShape::HeapSessionFirst:
            list.Add(std::unique_ptr<TSessionItem>(new TSessionItem));
            list.AppendNew(5);
            break;
        case TShape::StoredSessionDeleted:
            list.AppendNew(7);
            list.Delete(3);
            break;
        case TShape::BlockTakenOver:
            source.AppendNew(2);
            list.TakeOwnershipFrom(source);
            list.AppendNew(4);
            break;
        }
        ASSERT_EQ(list.Count(), 6);
        std::vector<TSessionItem*> before;
        for (int i = 0; i < list.Count(); ++i) {
            Marked(*list.GetItem(i), i);
            before.push_back(list.GetItem(i));
        }
        const std::uint32_t order[] = {5, 2, 0, 4, 1, 3};
        list.ArrangeSorted(order);
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.GetItem(i), before[order[i]]) << i;
    }
}

} // namespace
} // namespace qfo
