/*
 * Tests three small model lists: time-spent buckets, visitor IDs taken from cookies, and paths
 * built from sequences of URI stem items. Durations are given in seconds, scaled to days through
 * Second, and checked against the rows of the TimeGroups table. The Paths fixture owns a sorted
 * stem list that its tests share: Sequence only looks up stems added in the constructor, while
 * Pool adds new ones. The path tests cover interning of equal sequences, the hash and its
 * collisions, deletion under the index, and matching against step masks.
 */
#include "model/Path.h"
#include "model/TimeSpent.h"
#include "model/VisitorID.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfo {
namespace {

// One second as a fraction of a day, the unit FindByDuration takes; for example, 60 * Second is
// one minute.
constexpr double Second = 1.0 / 86400.0;

TEST(TimeSpent, DurationBuckets) {
    struct {
        double seconds;
        int row;
    } const cases[] = {
        {0, 0},
        {10, 0},
        {10.4, 0},
        {10.5, 0}, // halves round to even
        {10.6, 1},
        {11.5, 1},
        {30, 1},
        {30.5, 1},
        {31.5, 2},
        {59.5, 2},
        {60, 2},
        {180, 3},
        {86400, 9},
        {86401, 10},
        {604800, 11},
        {2592000, 12}, // exactly 30 days: the bound is
                       // the lower bucket's
        {2592001, 13},
        {1e12, 13},
        {-5, 0},
    };
    TTimeSpentList buckets;
    buckets.SetSorted(true);
    for (const auto& c : cases) {
        // Each duration must land in the expected row, with that row's label and upper bound. 10.5
        // s stays in row 0 and 11.5 s goes to row 1, because halves round to even, giving 10 and
        // 12.
        const TTimeSpentItem* item = buckets.FindByDuration(c.seconds * Second);
        EXPECT_EQ(item->RowIndex, c.row) << c.seconds << " s";
        EXPECT_EQ(item->Text, TimeGroups[static_cast<std::size_t>(c.row)].Label) << c.seconds << " s";
        EXPECT_EQ(item->UpperBound, TimeGroups[static_cast<std::size_t>(c.row)].High);
    }
    // Two durations in one bucket return the same item rather than a new one per call.
    EXPECT_EQ(buckets.FindByDuration(3 * Second), buckets.FindByDuration(7 * Second))
        << "one item per bucket";
    // A NaN duration falls into group 0.
    EXPECT_EQ(TimeGroupIndex(std::nan("")), 0);
}

TEST(TimeSpent, TableIsContiguous) {
    // Each row starts where the previous one ends, so no duration falls between two rows.
    for (std::size_t row = 1; row < TimeGroups.size(); ++row)
        EXPECT_EQ(TimeGroups[row].Low, TimeGroups[row - 1].High) << row;
    // The last bound is the largest 32-bit signed value.
    EXPECT_EQ(TimeGroups.back().High, 2147483647);
}

TEST(VisitorID, FromCookie) {
    struct {
        const char* cookie;
        const char* id;
    } const cases[] = {
        {"a=b; nci/cirw_ml=123; c=d", "123"},
        {"nci/cirw_ml=abc", "abc"},
        {"nci/cirw_ml=;", "-"}, // an empty value is no visitor ID
        {"nci/cirw_ml=", "-"},
        {"a=b", "-"},
        {"-", "-"},
        {"NCI/CIRW_ML=1", "-"}, // the marker is case-sensitive
        {"x=1; nci/cirw_ml=Ab; nci/cirw_ml=2", "Ab"},
    };
    TVisitorIDList ids;
    ids.SetSorted(true);
    for (const auto& c : cases)
        EXPECT_EQ(ids.FindOrAddFromCookie(c.cookie)->Text, c.id) << c.cookie;
    // Text after the ';' does not change the ID, so both cookies give one and the same item.
    EXPECT_EQ(ids.FindOrAddFromCookie("nci/cirw_ml=abc; x"), ids.FindOrAddFromCookie("nci/cirw_ml=abc"));
    EXPECT_NE(ids.FindOrAddFromCookie("nci/cirw_ml=ABC"), ids.FindOrAddFromCookie("nci/cirw_ml=abc"))
        << "IDs are compared case-sensitively";
}

class Paths : public testing::Test {
protected:
    Paths() {
        // The five stems that Sequence looks up are added here, before any test runs.
        stems_.SetSorted(true);
        for (const char* text : {"/a", "/b", "/c", "/d", "/shop/item.htm"})
            stems_.FindOrAddKey(text);
    }
    std::vector<TCsUriStemItem*> Sequence(std::initializer_list<const char*> texts) {
        std::vector<TCsUriStemItem*> sequence;
        for (const char* text : texts)
            sequence.push_back(stems_.FindKey(text));
        return sequence;
    }
    // Stems "/p0", "/p1" and on.
    std::vector<TCsUriStemItem*> Pool(int count) {
        std::vector<TCsUriStemItem*> pool;
        for (int i = 0; i < count; ++i)
            pool.push_back(stems_.FindOrAddKey("/p" + std::to_string(i)));
        return pool;
    }
    TCsUriStemList stems_;
};

TEST_F(Paths, EqualSequencesShareOnePath) {
    TPathList paths;
    TPathItem* abc = paths.FindOrAdd(Sequence({"/a", "/b", "/c"}));
    EXPECT_EQ(paths.FindOrAdd(Sequence({"/a", "/b", "/c"})), abc);
    TPathItem* cba = paths.FindOrAdd(Sequence({"/c", "/b", "/a"}));
    EXPECT_NE(cba, abc);
    TPathItem* empty = paths.FindOrAdd(Sequence({}));
    // An empty sequence gets a fixed label and hash 0, and is interned like any other sequence.
    EXPECT_EQ(empty->GetText(), "[ Not visited page or file ]");
    EXPECT_EQ(empty->Hash, 0u);
    EXPECT_EQ(paths.FindOrAdd(Sequence({})), empty);
    EXPECT_EQ(abc->GetText(), "/a  > /b  > /c");
    EXPECT_EQ(paths.Count(), 3);
    EXPECT_EQ(paths.GetItem(0), abc) << "first-seen order";
    // Deleting the only path for a sequence lets FindOrAdd add it again, which brings the count
    // back to 3.
    paths.Delete(0);
    EXPECT_NE(paths.FindOrAdd(Sequence({"/a", "/b", "/c"})), nullptr);
    EXPECT_EQ(paths.Count(), 3);
}

TEST_F(Paths, HashFollowsTheIdentities) {
    const std::vector<TCsUriStemItem*> sequence = Sequence({"/a", "/b", "/c"});
    std::uint32_t expected = 0;
    for (const TCsUriStemItem* stem : sequence)
        expected = ((stem->GetIdentity() ^ expected) >> 1) | ((expected & 1u) << 31);
    EXPECT_EQ(TPathItem(sequence).Hash, expected);
}

TEST_F(Paths, SequencesWithEqualHashesStayApart) {
    // The 32-bit hash collides on short sequences: find two different ones that share it.
    const std::vector<TCsUriStemItem*> pool = Pool(64);
    std::unordered_map<std::uint32_t, std::vector<TCsUriStemItem*>> seen;
    std::vector<TCsUriStemItem*> first;
    std::vector<TCsUriStemItem*> second;
    for (TCsUriStemItem* x : pool) {
        for (TCsUriStemItem* y : pool) {
            // Each {x, y, x, y} over 64 stems gives 4096 candidates. emplace keeps the first
            // sequence seen for each hash, so a later, different sequence with that hash is the
            // collision.
            const std::vector<TCsUriStemItem*> candidate = {x, y, x, y};
            const auto [at, added] = seen.emplace(TPathItem(candidate).Hash, candidate);
            if (!added && at->second != candidate) {
                first = at->second;
                second = candidate;
                break;
            }
        }
        if (!first.empty())
            break;
    }
    ASSERT_FALSE(first.empty()) << "the shift-and-xor hash collides on short sequences";
    TPathList paths;
    TPathItem* one = paths.FindOrAdd(first);
    TPathItem* other = paths.FindOrAdd(second);
    EXPECT_EQ(one->Hash, other->Hash);
    EXPECT_NE(one, other) << "equal hashes alone do not make one path";
    // Compare looks at the stems themselves, so two colliding sequences still compare unequal.
    EXPECT_NE(paths.Compare(*one, *other), 0);
}

// Many paths fill the index past several growths; deleting some must leave every other one found, and a
// deleted sequence comes back as a new path.
TEST_F(Paths, DeletedPathsLeaveTheOthersFound) {
    const std::vector<TCsUriStemItem*> pool = Pool(24);
    TPathList paths;
    std::vector<std::vector<TCsUriStemItem*>> sequences;
    // 24 stems give 576 pairs, of which only the first 500 are added. Each pair is new, so
    // sequences[i] and stored[i] share index i in first-seen order.
    for (TCsUriStemItem* x : pool)
        for (TCsUriStemItem* y : pool)
            if (sequences.size() < 500) {
                sequences.push_back({x, y});
                paths.FindOrAdd(sequences.back());
            }
    std::vector<TPathItem*> stored(paths.begin(), paths.end());
    // Deletes every third path, going from the highest index down, so no deletion shifts the lower
    // indexes that are still to be visited.
    for (int index = paths.Count() - 1; index >= 0; --index)
        if (index % 3 == 1)
            paths.Delete(index);
    for (std::size_t i = 0; i < sequences.size(); ++i)
        EXPECT_EQ(paths.Find(sequences[i]), i % 3 == 1 ? nullptr : stored[i]) << i;
    // A deleted sequence comes back as a new path at the end of the list.
    TPathItem* again = paths.FindOrAdd(sequences[1]);
    EXPECT_EQ(paths.GetItem(paths.Count() - 1), again);
    EXPECT_EQ(paths.Find(sequences[1]), again);
}

TEST_F(Paths, StepMatching) {
    struct {
        std::vector<std::string> steps;
        std::initializer_list<const char*> stems;
        bool matches;
    } const cases[] = {
        {{"/a", "*", "/d"}, {"/a", "/b", "/c", "/d"}, true},
        {{"/a", "/d"}, {"/a", "/b", "/c", "/d"}, false},
        {{}, {"/a"}, true},
        {{"*", "*"}, {"/a", "/b"}, true},
        {{"*", "/c"}, {"/a", "/b", "/c"}, true},
        {{"*", "/c"}, {"/a", "/c", "/d"}, false}, // stems remain and the last step is not "*"
        {{"*", "/c"}, {"/c", "/b", "/c"}, true},  // the exit page also seen before
        {{"/a", "*", "/c"}, {"/a", "/c", "/b", "/c"}, true},
        {{"/a", "*", "/c", "/d"}, {"/a", "/b", "/c", "/b", "/c", "/d"}, true},
        {{"/a", "*", "/c", "/d"}, {"/a", "/c", "/d", "/c"}, false},
        {{"/a", "*"}, {"/a", "/b", "/c"}, true},
        {{"/a"}, {"/a", "/b"}, false},
        {{"/a", "/b", "/c"}, {"/a", "/b"}, false},           // steps remain
        {{"/a", "*", "*"}, {"/a"}, true},                    // trailing "*" steps are passed over
        {{"/A", "/SHOP/*"}, {"/a", "/shop/item.htm"}, true}, // masks ignore letter case
        {{"/a", "*", "/b"}, {"/a", "/b"}, false},            // "*" between steps takes one stem first
        {{"/[a", "*"}, {"/a"}, false},                       // a broken mask matches nothing
        {{"*"}, {}, true},
        {{"/a"}, {}, false},
    };
    for (const auto& c : cases) {
        const TPathItem path(Sequence(c.stems));
        std::string steps;
        for (const std::string& step : c.steps)
            steps += step + " ";
        // Each mask list is matched against a path built from its stems; the joined steps and the
        // path text identify a failing case.
        EXPECT_EQ(path.MatchesSteps(c.steps), c.matches) << steps << "on " << path.GetText();
    }
}

} // namespace
} // namespace qfo
