#include "platform/SerialQueue.h"

#include <utility>

namespace qfo {

void TSerialQueue::Push(std::function<void()> job) {
    if (TaskWorkers() == 0) {
        // No worker would ever take it: do it before the caller goes on, after what is queued.
        Wait();
        try {
            job();
        } catch (...) {
            // As on a worker: the job tells its own failures.
        }
        return;
    }
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (draining_)
        return;
    // The round before has left Drain, so dropping its task waits at most for its return.
    task_.Drop();
    try {
        task_.Post([this] { Drain(); }, priority_);
    } catch (...) {
        jobs_.pop_back(); // the caller keeps what it handed over
        throw;
    }
    draining_ = true;
    roundTaken_ = false;
    changed_.notify_all();
}

void TSerialQueue::Wait() noexcept {
    std::unique_lock lock(mutex_);
    while (draining_) {
        if (roundTaken_) {
            // Another waiter runs the round: woken when it ends or a new one starts.
            changed_.wait(lock);
            continue;
        }
        roundTaken_ = true;
        TTask round = std::move(task_);
        lock.unlock();
        // Runs the round here when no worker has started it; Drain catches every failure, so none comes.
        round.Wait();
        lock.lock();
    }
}

bool TSerialQueue::Busy() const {
    const std::lock_guard lock(mutex_);
    return draining_;
}

void TSerialQueue::Drain() noexcept {
    std::unique_lock lock(mutex_);
    while (!jobs_.empty()) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // The job tells its own failures; the later jobs still run.
        }
        job = nullptr;
        lock.lock();
    }
    draining_ = false;
    changed_.notify_all();
}

} // namespace qfo
