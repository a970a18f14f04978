#include "model/SessionRef.h"

#include "model/Session.h"
#include "model/SessionList.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qfo {
namespace {

constexpr std::size_t Chunk = TSessionDirectory::ChunkSessions;

// Runs of a store that end inside, at and just past a chunk of reference numbers, and span several: each
// session's reference leads back to it, and the references of a run follow each other as the builder takes
// them.
TEST(SessionRefTest, EverySessionOfARunIsFoundAgain) {
    struct Case {
        const char* name;
        std::size_t count;
    };
    const Case cases[] = {
        {"one session", 1},
        {"a chunk less one", Chunk - 1},
        {"a whole chunk", Chunk},
        {"a chunk and one", Chunk + 1},
        {"several chunks", 3 * Chunk + 17},
    };
    TSessionList list;
    std::vector<std::span<TSessionItem>> runs;
    for (const Case& c : cases)
        runs.push_back(list.AppendNew(c.count));
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const TSessionRef first = runs[run].data();
        for (std::size_t i = 0; i < runs[run].size(); ++i) {
            TSessionItem* session = &runs[run][i];
            const TSessionRef ref = session;
            ASSERT_EQ(ref.Get(), session) << cases[run].name << ", session " << i;
            ASSERT_EQ(first.Advanced(i), ref) << cases[run].name << ", session " << i;
        }
    }
}

TEST(SessionRefTest, HeapSessionsAreFoundAndTheirNumbersComeBack) {
    auto a = std::make_unique<TSessionItem>();
    auto b = std::make_unique<TSessionItem>();
    const TSessionRef refA = a.get();
    EXPECT_EQ(refA.Get(), a.get());
    EXPECT_EQ(TSessionRef(b.get()).Get(), b.get());
    EXPECT_FALSE(refA == TSessionRef(b.get()));

    // The numbers of an ended session are the first that the next one takes: a reference then names the
    // new session, and loads after loads do not use up the numbers.
    auto c = std::make_unique<TSessionItem>();
    const TSessionRef refC = c.get();
    c.reset();
    auto d = std::make_unique<TSessionItem>();
    EXPECT_EQ(TSessionRef(d.get()), refC);
    EXPECT_EQ(refC.Get(), d.get());
}

// Held like a program's global model: made before the directory's first use, freed after it at exit.
std::unique_ptr<TSessionList> SessionsHeldAtExit;

TEST(SessionRefTest, SessionsHeldAtExitAreGivenBack) {
    EXPECT_EXIT(
        {
            SessionsHeldAtExit = std::make_unique<TSessionList>();
            SessionsHeldAtExit->AppendNew(3);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SessionRefTest, NoSessionIsTheZeroedReference) {
    const TSessionRef none;
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(TSessionRef(nullptr), none);
    EXPECT_FALSE(static_cast<TSessionItem*>(none));
}

TEST(SessionRefTest, ASessionOutsideEveryRunHasNoReference) {
    TSessionItem onTheStack;
    EXPECT_THROW(TSessionRef{&onTheStack}, std::logic_error);
    // Just past a run's last session is outside it too.
    TSessionList list;
    const auto run = list.AppendNew(2);
    EXPECT_THROW(TSessionRef{run.data() + 2}, std::logic_error);
}

} // namespace
} // namespace qfo
