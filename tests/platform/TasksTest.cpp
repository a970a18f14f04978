#include "platform/Tasks.h"

#include "support/TaskWorkers.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qfo {
namespace {

// Every round runs each task once, also with no worker to run it, and Wait sees all their writes.
TEST(Tasks, AGroupRunsEachTaskOfEveryRoundOnce) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        const TWorkers pool(workers);
        TTaskGroup group;
        std::vector<int> counts(5);
        for (int round = 0; round < 200; ++round) {
            for (std::size_t task = 0; task < counts.size(); ++task)
                group.Run([&counts, task] { ++counts[task]; });
            group.Wait();
        }
        EXPECT_EQ(counts, std::vector<int>(5, 200));
    }
}

// A failure comes back from Wait once, the first of a round where several tasks failed; the other tasks
// ran, and the next round runs as usual.
TEST(Tasks, AGroupRaisesATaskFailureAtWaitAndGoesOn) {
    TTaskGroup group;
    std::atomic<int> ran = 0;
    group.Run([] { throw std::runtime_error("task failed"); });
    group.Run([&] { ++ran; });
    EXPECT_THROW(group.Wait(), std::runtime_error);
    EXPECT_EQ(ran, 1);
    group.Run([] { throw std::runtime_error("both failed"); });
    group.Run([] { throw std::runtime_error("both failed"); });
    EXPECT_THROW(group.Wait(), std::runtime_error);
    EXPECT_NO_THROW(group.Wait());
    group.Run([&] { ++ran; });
    group.Run([&] { ++ran; });
    group.Wait();
    EXPECT_EQ(ran, 3);
}

// A task that a worker runs is waited for where it ends; one that no worker started is dropped unrun; tasks
// that wait for each other's results never lock up, whatever the number of workers.
TEST(Tasks, WaitingAndDroppingFollowWhoRunsTheTask) {
    std::atomic<int> finished = 0;
    {
        const TWorkers one(1);
        std::atomic<bool> started = false;
        TTask slow;
        slow.Post([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        while (!started)
            std::this_thread::yield();
    }
    EXPECT_EQ(finished, 1);
    {
        const TWorkers none(0);
        TTask never;
        never.Post([&] { ++finished; });
        never.Drop();
        never.Wait();
    }
    const int before = finished;
    for (const unsigned workers : {0u, 1u, 2u}) {
        const TWorkers pool(workers);
        std::vector<TTask> outer(4);
        for (TTask& task : outer)
            task.Post([&] {
                TTaskGroup inner;
                for (int i = 0; i < 4; ++i)
                    inner.Run([&] { ++finished; });
                inner.Wait();
            });
        for (TTask& task : outer)
            task.Wait();
    }
    EXPECT_EQ(finished - before, 3 * 4 * 4);
}

} // namespace
} // namespace qfo
