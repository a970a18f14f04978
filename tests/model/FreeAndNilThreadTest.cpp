/*
 * Checks handing objects to a background thread for destruction. FreeAndNilInThread clears the
 * caller's pointer at once and leaves the object to be destroyed on another thread.
 * WaitForBackgroundFreeing waits until the queue is empty, and StopBackgroundFreeing frees
 * whatever is still queued and stops, while a later hand-over starts the work again. An exception
 * thrown by a destructor is dropped and later objects are still freed.
 */
#include "model/FreeAndNilThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace qfo {
namespace {

// The counter is atomic because the destructor runs on the background thread while the test reads
// the count.
struct TTracked {
    explicit TTracked(std::atomic<int>& freed)
        : freed(freed) {}
    ~TTracked() { ++freed; }
    std::atomic<int>& freed;
};

struct TFailing {
    // noexcept(false) lets the exception leave the destructor instead of ending the program.
    ~TFailing() noexcept(false) { throw std::runtime_error("failed while freeing"); }
};

TEST(FreeAndNilThread, ClearsTheVariableAndFreesOnAnotherThread) {
    std::atomic<int> freed = 0;
    auto object = std::make_unique<TTracked>(freed);
    FreeAndNilInThread(object);
    EXPECT_EQ(object, nullptr);
    WaitForBackgroundFreeing();
    EXPECT_EQ(freed, 1);

    std::unique_ptr<TTracked> empty;
    // An empty pointer is accepted and frees nothing, so the count stays at 1.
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

TEST(FreeAndNilThread, StoppingFreesWhatIsQueuedAndALaterHandOverStartsAgain) {
    std::atomic<int> freed = 0;
    for (int i = 0; i < 100; ++i) {
        auto object = std::make_unique<TTracked>(freed);
        FreeAndNilInThread(object);
    }
    StopBackgroundFreeing();
    EXPECT_EQ(freed, 100);
    auto object = std::make_unique<TTracked>(freed);
    FreeAndNilInThread(object);
    StopBackgroundFreeing();
    EXPECT_EQ(freed, 101);
}

} // namespace
} // namespace qfo
