#include "model/HitStore.h"

#include "model/CsUriStem.h"
#include "model/QuarryModel.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qfo {
namespace {

// A model with one hit per byte count, its stems and hits made directly.
struct TBuiltModel {
    explicit TBuiltModel(const std::vector<std::uint64_t>& byteCounts) {
        Model.CreateLists();
        for (const std::uint64_t bytes : byteCounts) {
            TLogItem* hit = Model.Hits->CreateItem();
            hit->SetBytes(bytes);
            Hits.push_back(hit);
        }
    }
    TQuarryModel Model;
    std::vector<TLogItem*> Hits;
};

// Two models built side by side, neither of them CurrentModel: each hit reads what its own store keeps.
TEST(HitStoreTest, ModelsSideBySideKeepTheirOwnLargeByteCounts) {
    ASSERT_FALSE(CurrentModel);
    struct {
        std::uint64_t first, second;
    } const cases[] = {
        {1ull << 40, 1ull << 33},           // both large, different
        {0xFFFF'FFFFull, 5'000'000'000ull}, // the first count that is kept beside the hit
        {0xFFFF'FFFEull, 1ull << 36},       // small in one model, large in the other
        {0, 0xFFFF'FFFF'FFFFull},
    };
    std::vector<std::uint64_t> firsts, seconds;
    for (const auto& c : cases) {
        firsts.push_back(c.first);
        seconds.push_back(c.second);
    }
    TBuiltModel one(firsts);
    auto other = std::make_unique<TBuiltModel>(seconds);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(one.Hits[i]->GetBytes(), cases[i].first) << i;
        EXPECT_EQ(other->Hits[i]->GetBytes(), cases[i].second) << i;
    }
    other.reset();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(one.Hits[i]->GetBytes(), cases[i].first) << "after the other model is freed, " << i;
}

TEST(HitStoreTest, TagPathsStayWithTheirModel) {
    TBuiltModel one({100, 200});
    TBuiltModel other({300});
    TCsUriStemItem* shop = one.Model.Stems->FindOrAddKey("/shop/");
    TCsUriStemItem* news = other.Model.Stems->FindOrAddKey("/news/");
    one.Hits[0]->SetTagPath(shop);
    other.Hits[0]->SetTagPath(news);
    EXPECT_EQ(one.Hits[0]->GetTagPath(), shop);
    EXPECT_EQ(one.Hits[1]->GetTagPath(), nullptr);
    EXPECT_EQ(other.Hits[0]->GetTagPath(), news);
}

// A hit made outside a store has nowhere to keep a large count: it keeps the most its own field holds.
// Held like a program's global model: made before the stores' index is first used, freed after it at exit.
std::unique_ptr<TBuiltModel> ModelHeldAtExit;

TEST(HitStoreTest, HitsHeldAtExitAreGivenBack) {
    EXPECT_EXIT(
        {
            ModelHeldAtExit = std::make_unique<TBuiltModel>(std::vector<std::uint64_t>{1, 2, 3});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(HitStoreTest, AHitOutsideAStoreKeepsWhatItsFieldHolds) {
    TLogItem hit;
    hit.SetBytes(1ull << 40);
    EXPECT_EQ(hit.GetBytes(), TLogItem::LargeBytes);
    EXPECT_EQ(THitStore::Holding(&hit), nullptr);
    hit.SetBytes(42);
    EXPECT_EQ(hit.GetBytes(), 42u);
}

} // namespace
} // namespace qfo
