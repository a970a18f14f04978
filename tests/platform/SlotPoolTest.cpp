#include "platform/SlotPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace qfo {
namespace {

// Slots of every size, across several blocks (a block that is not a whole number of slots, a slot as large as
// a block), keep their bytes apart and aligned; slots given back are used again; once every slot is back the
// pool starts afresh.
TEST(SlotPoolTest, SlotsKeepTheirBytesApartAcrossBlocksAndComeBackAfterUse) {
    struct TCase {
        std::size_t SlotBytes;
        std::size_t BlockBytes;
        std::size_t Count;
        std::size_t Align = alignof(std::max_align_t);
    };
    for (const TCase& c :
         {TCase{1, 64, 50}, TCase{56, 1000, 100}, TCase{56, std::size_t{2} << 20, 40000}, TCase{100, 100, 5},
          TCase{56, 1000, 100, 8}, TCase{4, 64, 50, 4}, TCase{24, 96, 9, 8}}) {
        SCOPED_TRACE(testing::Message() << c.SlotBytes << " in " << c.BlockBytes << " aligned " << c.Align);
        TSlotPool pool(c.SlotBytes, c.BlockBytes, c.Align);
        for (int round = 0; round < 2; ++round) {
            std::vector<unsigned char*> slots;
            for (std::size_t i = 0; i < c.Count; ++i) {
                // The unused room given back halfway: the slots before keep their bytes, and the room after
                // is still there to take.
                if (i == c.Count / 2)
                    TSlotPool::ReturnUnusedRoomOfAll();
                auto* const slot = static_cast<unsigned char*>(pool.Take());
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % std::max(c.Align, alignof(void*)), 0u);
                std::memset(slot, static_cast<int>(i & 0xFF), c.SlotBytes);
                slots.push_back(slot);
            }
            for (std::size_t i = 0; i < c.Count; ++i)
                ASSERT_TRUE(std::all_of(slots[i], slots[i] + c.SlotBytes, [&](unsigned char b) {
                    return b == (i & 0xFF);
                })) << i;
            // Every other slot back, then as many again: the same slots come out.
            std::set<unsigned char*> given;
            for (std::size_t i = 0; i < c.Count; i += 2) {
                pool.GiveBack(slots[i]);
                given.insert(slots[i]);
            }
            std::set<unsigned char*> retaken;
            for (std::size_t i = 0; i < given.size(); ++i)
                retaken.insert(static_cast<unsigned char*>(pool.Take()));
            EXPECT_EQ(retaken, given);
            for (unsigned char* slot : slots)
                pool.GiveBack(slot);
        }
        pool.GiveBack(nullptr);
    }
}

// Objects of a class on pooled room are made and destroyed like any others.
class TPooledThing final : public TPooledRoom<TPooledThing, 4096> {
public:
    explicit TPooledThing(int value)
        : Value(value) {}
    int Value;
    std::uint64_t Padding[5] = {};
};

TEST(SlotPoolTest, PooledClassesAreMadeAndDestroyedAsUsual) {
    std::vector<std::unique_ptr<TPooledThing>> things;
    for (int i = 0; i < 1000; ++i)
        things.push_back(std::make_unique<TPooledThing>(i));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(things[static_cast<std::size_t>(i)]->Value, i);
    things.erase(things.begin() + 100, things.begin() + 600);
    for (int i = 0; i < 300; ++i)
        things.push_back(std::make_unique<TPooledThing>(-i));
    EXPECT_EQ(things[99]->Value, 99);
    EXPECT_EQ(things[100]->Value, 600);
    EXPECT_EQ(things.back()->Value, -299);
}

} // namespace
} // namespace qfo
