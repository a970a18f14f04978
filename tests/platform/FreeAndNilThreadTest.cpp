#include "platform/FreeAndNilThread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace qfo {
namespace {

struct TTracked {
    explicit TTracked(std::atomic<int>& freed, std::thread::id* freedOn = nullptr)
        : freed(freed)
        , freedOn(freedOn) {}
    ~TTracked() {
        if (freedOn)
            *freedOn = std::this_thread::get_id();
        ++freed;
    }
    std::atomic<int>& freed;
    std::thread::id* freedOn;
};

struct TFailing {
    ~TFailing() noexcept(false) { throw std::runtime_error("failed while freeing"); }
};

TEST(FreeAndNilThread, ClearsTheVariableAndFreesOnAnotherThread) {
    std::atomic<int> freed = 0;
    std::thread::id freedOn;
    auto object = std::make_unique<TTracked>(freed, &freedOn);
    FreeAndNilInThread(object);
    EXPECT_EQ(object, nullptr);
    // Waiting would free it here when no worker has started yet: a worker of the pool is waited for first.
    while (freed == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 1);
    EXPECT_NE(freedOn, std::this_thread::get_id());
    EXPECT_NE(freedOn, std::thread::id());

    std::unique_ptr<TTracked> empty;
    FreeAndNilInThread(empty);
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 1);
}

TEST(FreeAndNilThread, AnErrorWhileFreeingIsIgnoredAndLaterObjectsAreStillFreed) {
    std::atomic<int> freed = 0;
    auto failing = std::make_unique<TFailing>();
    auto tracked = std::make_unique<TTracked>(freed);
    FreeAndNilInThread(failing);
    FreeAndNilInThread(tracked);
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 1);
}

TEST(FreeAndNilThread, WaitingFreesWhatIsQueuedAndALaterHandOverIsFreedToo) {
    std::atomic<int> freed = 0;
    for (int i = 0; i < 100; ++i) {
        auto object = std::make_unique<TTracked>(freed);
        FreeAndNilInThread(object);
    }
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 100);
    auto object = std::make_unique<TTracked>(freed);
    FreeAndNilInThread(object);
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 101);
}

} // namespace
} // namespace qfo
