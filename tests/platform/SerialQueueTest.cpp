#include "platform/SerialQueue.h"

#include "support/TaskWorkers.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qfo {
namespace {

// The jobs of every pool size run once each, one at a time, in the order they were handed over, and Wait
// sees all their writes.
TEST(SerialQueue, RunsTheJobsOneAtATimeInOrder) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        const TWorkers pool(workers);
        TSerialQueue queue;
        std::vector<int> done;
        std::atomic<int> running = 0;
        bool overlapped = false;
        for (int job = 0; job < 300; ++job)
            queue.Push([&, job] {
                overlapped |= ++running > 1;
                done.push_back(job);
                --running;
            });
        queue.Wait();
        EXPECT_FALSE(queue.Busy());
        EXPECT_FALSE(overlapped);
        ASSERT_EQ(done.size(), 300u);
        for (int job = 0; job < 300; ++job)
            EXPECT_EQ(done[static_cast<std::size_t>(job)], job);
    }
}

TEST(SerialQueue, AFailingJobEndsOnlyItself) {
    TSerialQueue queue;
    std::atomic<int> ran = 0;
    queue.Push([] { throw std::runtime_error("failed"); });
    queue.Push([&] { ++ran; });
    queue.Wait();
    queue.Push([&] { ++ran; });
    queue.Wait();
    EXPECT_EQ(ran, 2);
}

// Busy stays up while a job waits for what it needs; then a job handed over meanwhile is done by the same
// round, and every waiter returns once both are.
TEST(SerialQueue, BusyUntilTheLastJobAndEveryWaiterReturns) {
    TSerialQueue queue;
    std::mutex held;
    std::unique_lock hold(held);
    std::atomic<int> ran = 0;
    queue.Push([&] {
        const std::lock_guard wait(held);
        ++ran;
    });
    queue.Push([&] { ++ran; });
    EXPECT_TRUE(queue.Busy());
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { queue.Wait(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(queue.Busy());
    EXPECT_EQ(ran, 0);
    hold.unlock();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(queue.Busy());
}

TEST(SerialQueue, DestroyingTheQueueDoesTheQueuedJobs) {
    std::atomic<int> ran = 0;
    {
        TSerialQueue queue;
        for (int i = 0; i < 50; ++i)
            queue.Push([&] { ++ran; });
    }
    EXPECT_EQ(ran, 50);
}

} // namespace
} // namespace qfo
