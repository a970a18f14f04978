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

// Each task of a chain runs once in every round, rounds of any length and with any number of workers, and
// Wait sees all their writes; a task that fails still hands out the next, and the first failure comes back.
TEST(Tasks, AChainRunsEachTaskOfEveryRoundOnce) {
    struct TCase {
        unsigned Workers;
        std::vector<std::size_t> Lengths; // of the rounds, in turn
    };
    const TCase cases[] = {{0, {1, 5, 2}}, {1, {5, 1, 6}}, {3, {2, 6, 6, 1}}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Workers);
        const TWorkers pool(test.Workers);
        TTaskChain chain;
        for (const std::size_t length : test.Lengths) {
            std::vector<int> counts(6);
            for (int round = 0; round < 100; ++round) {
                chain.Run(length, [&counts](std::size_t task) { ++counts[task]; });
                chain.Wait();
            }
            for (std::size_t task = 0; task < counts.size(); ++task)
                EXPECT_EQ(counts[task], task < length ? 100 : 0) << length << " " << task;
        }
        std::atomic<int> ran = 0;
        chain.Run(4, [&ran](std::size_t task) {
            if (task % 2 == 0)
                throw std::runtime_error("task failed");
            ++ran;
        });
        EXPECT_THROW(chain.Wait(), std::runtime_error);
        EXPECT_EQ(ran, 2);
        EXPECT_NO_THROW(chain.Wait());
    }
}

// A chain given up without a wait runs each of its tasks once at most.
TEST(Tasks, AChainGivenUpRunsNoTaskTwice) {
    for (const unsigned workers : {0u, 2u}) {
        SCOPED_TRACE(workers);
        const TWorkers pool(workers);
        std::vector<std::atomic<int>> counts(8);
        {
            TTaskChain chain;
            chain.Run(counts.size(), [&counts](std::size_t task) { ++counts[task]; });
        }
        // With no worker, nothing started before the chain went.
        for (const std::atomic<int>& count : counts)
            EXPECT_LE(count, workers == 0 ? 0 : 1);
    }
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
