/*
 * Frees objects on one low-priority background thread. QueueForFreeing pairs an object with its
 * destroy function, and TBackgroundFreer appends that task to a queue guarded by one mutex,
 * starting the worker thread on first use. Run takes the tasks one at a time and destroys each
 * outside the lock; busy_ and idle_ let Wait return only once the queue is empty and no task is
 * running. Stop has the worker drain the queue and end, and a later Queue starts a fresh thread.
 * Exceptions from a destructor are swallowed, and a task that cannot be queued is freed on the
 * caller's thread.
 */
#include "model/FreeAndNilThread.h"

#include "platform/ThreadPriority.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qfo {
namespace {

struct TFreeTask {
    void* object;
    detail::TDestroy destroy;
};

void FreeQuietly(const TFreeTask& task) noexcept {
    try {
        task.destroy(task.object);
    } catch (...) {
        // A failing destructor must not end the program; the memory is given up.
    }
}

class TBackgroundFreer {
public:
    ~TBackgroundFreer() { Stop(); }

    void Queue(const TFreeTask& task) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && worker_.joinable()) {
                // The thread is ending; freeing here beats losing the object.
                FreeQuietly(task);
                return;
            }
            // This runs on first use, or on the first use after Stop. stopping_ is cleared before
            // the new thread can read it, because Run must first lock the mutex held here.
            if (!worker_.joinable()) {
                stopping_ = false;
                worker_ = std::thread([this] { Run(); });
            }
            tasks_.push_back(task);
        }
        // Notified after the lock is released, so the woken worker does not block on it at once.
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (!worker_.joinable())
                return;
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

private:
    void Run() {
        LowerCurrentThreadPriority();
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
            if (tasks_.empty())
                return;
            const TFreeTask task = tasks_.front();
            tasks_.pop_front();
            // busy_ covers the moment when the queue is empty but an object is still being freed;
            // without it Wait could return before that object is gone.
            busy_ = true;
            // Unlocked during destroy, so a slow destructor holds up neither Queue nor Wait, and a
            // destructor that queues further objects does not deadlock on the mutex.
            lock.unlock();
            FreeQuietly(task);
            lock.lock();
            busy_ = false;
            if (tasks_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<TFreeTask> tasks_;
    std::thread worker_;
    bool busy_ = false;
    bool stopping_ = false;
};

// Built on first use; its destructor calls Stop, which lets the worker finish the queue.
TBackgroundFreer& Freer() {
    static TBackgroundFreer freer;
    return freer;
}

} // namespace

namespace detail {

void QueueForFreeing(void* object, TDestroy destroy) {
    const TFreeTask task{object, destroy};
    try {
        Freer().Queue(task);
    } catch (...) {
        // Starting the thread or growing the queue can throw; the object is then freed here rather
        // than lost.
        FreeQuietly(task);
    }
}

} // namespace detail

void WaitForBackgroundFreeing() {
    Freer().Wait();
}

void StopBackgroundFreeing() {
    Freer().Stop();
}

} // namespace qfo
