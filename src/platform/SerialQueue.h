#pragma once

#include "platform/Tasks.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace qfo {

// Jobs that nobody waits for at once, done one after another in the order they were handed over by one task
// of the shared pool at a time (a background writer, a freer). A job's failure ends that job only. With no
// workers in the pool a job runs where it is handed over.
class TSerialQueue {
public:
    explicit TSerialQueue(TTaskPriority priority = TTaskPriority::Background)
        : priority_(priority) {}
    TSerialQueue(const TSerialQueue&) = delete;
    TSerialQueue& operator=(const TSerialQueue&) = delete;
    // Does the jobs still queued.
    ~TSerialQueue() { Wait(); }

    void Push(std::function<void()> job);
    // Returns once every job handed over so far is done; the jobs no worker has taken run here.
    void Wait() noexcept;
    // Up from a hand-over until its job and every later one are done.
    bool Busy() const;

private:
    void Drain() noexcept;

    const TTaskPriority priority_;
    mutable std::mutex mutex_;        // guards the members below
    std::condition_variable changed_; // a round ended or started
    std::deque<std::function<void()>> jobs_;
    // A round of Drain is posted and has not ended.
    bool draining_ = false;
    // A waiter took the round's task to run it or wait for it.
    bool roundTaken_ = false;
    TTask task_;
};

} // namespace qfo
