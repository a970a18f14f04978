#include "loading/LaneCrew.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qfo {
namespace {

// Every round runs each lane once, on threads of the crew's own, and Wait sees all their writes.
TEST(LaneCrew, RunsEachLaneOfEveryRoundOnItsOwnThread) {
    TLaneCrew crew(3);
    std::vector<int> counts(3);
    std::vector<std::thread::id> threads(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::function<void()>> lanes;
        for (std::size_t lane = 0; lane < 3; ++lane)
            lanes.push_back([&, lane] {
                ++counts[lane];
                threads[lane] = std::this_thread::get_id();
            });
        crew.Start(std::move(lanes));
        crew.Wait();
    }
    EXPECT_EQ(counts, (std::vector<int>{200, 200, 200}));
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_NE(threads[0], threads[1]);
    EXPECT_NE(threads[1], threads[2]);
}

// A failure comes back from Wait once, the first of a round where several lanes failed; the other lanes
// ran, and the next round runs as usual.
TEST(LaneCrew, RaisesALaneFailureAtWaitAndGoesOn) {
    TLaneCrew crew(2);
    std::atomic<int> ran = 0;
    crew.Start({[] { throw std::runtime_error("lane failed"); }, [&] { ++ran; }});
    EXPECT_THROW(crew.Wait(), std::runtime_error);
    EXPECT_EQ(ran, 1);
    crew.Start(
        {[] { throw std::runtime_error("both failed"); }, [] { throw std::runtime_error("both failed"); }});
    EXPECT_THROW(crew.Wait(), std::runtime_error);
    EXPECT_NO_THROW(crew.Wait());
    crew.Start({[&] { ++ran; }, [&] { ++ran; }});
    crew.Wait();
    EXPECT_EQ(ran, 3);
}

// Starting a round waits for the one before, and ending the crew waits for the round that runs.
TEST(LaneCrew, RoundsFollowEachOtherAndTheEndWaitsForTheLast) {
    std::atomic<int> finished = 0;
    {
        TLaneCrew crew(1);
        const auto slow = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        };
        crew.Start({slow});
        crew.Start({[&] { EXPECT_EQ(finished, 1); }});
        crew.Wait();
        crew.Start({slow});
    }
    EXPECT_EQ(finished, 2);
}

} // namespace
} // namespace qfo
