#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qfo {

// The threads that every stage of a load shares: a few workers, by default one a core besides the thread that
// drives the load. Work is handed to them as tasks; a task that no worker has started yet runs on the thread
// that waits for it, so waiting never depends on a free worker, nested waits cannot lock up, and a pool of no
// workers runs everything where it is waited for.

// The workers of the shared pool; 0 runs every task where it is waited for. Takes effect for the tasks
// posted afterwards; workers beyond the number stay idle.
void SetTaskWorkers(unsigned workers);
unsigned TaskWorkers();

// Workers take the tasks of a higher priority first, those of one priority in the order they were posted.
enum class TTaskPriority {
    // Work that its poster waits for next, or that gives back what it needs soon: the tasks of a group, the
    // cache writer handing back parsed runs.
    Urgent,
    // Work posted ahead of its use: the runs of lines parsed before they are committed.
    Normal,
    // Work that must never hold up reading, parsing and building: compressing the cache.
    Background,
};

// One piece of work at a time handed to the pool.
class TTask {
public:
    TTask() = default;
    TTask(TTask&&) noexcept = default;
    TTask& operator=(TTask&& other) noexcept;
    // Drops the work when no worker has started it, else waits for it.
    ~TTask();

    // The task must be idle: never posted, waited for, or dropped.
    void Post(std::function<void()> work, TTaskPriority priority = TTaskPriority::Normal);
    // Runs the work here when no worker has started it, else waits for it; raises its failure again. Returns
    // at once when nothing is posted. The task is idle afterwards.
    void Wait();
    // Drops the work when no worker has started it, else waits for it, and forgets its failure.
    void Drop() noexcept;

    struct TState;

private:
    std::shared_ptr<TState> state_;
};

// Urgent tasks waited for together: a round of side-by-side work whose first failure counts.
class TTaskGroup {
public:
    TTaskGroup() = default;
    TTaskGroup(const TTaskGroup&) = delete;
    TTaskGroup& operator=(const TTaskGroup&) = delete;
    // Waits for the tasks still running.
    ~TTaskGroup() = default;

    void Run(std::function<void()> work);
    // Returns when every task is done (at once when none runs) and raises the first one's failure again; the
    // others ran to their ends.
    void Wait();

private:
    std::vector<TTask> tasks_;
};

// Urgent tasks that hand each other out: Run posts the first, and each, once started, posts the next before
// its own work, so that the poster pays for one hand-over however many tasks there are (on a busy machine a
// hand-over can cost the poster as much as a short task). Waited for together: the first failure counts.
class TTaskChain {
public:
    TTaskChain() = default;
    TTaskChain(const TTaskChain&) = delete;
    TTaskChain& operator=(const TTaskChain&) = delete;
    // Drops the tasks no worker has started and waits for the others.
    ~TTaskChain();

    // Runs work(0) to work(count - 1), each a task of its own, once the run before was waited for.
    void Run(std::size_t count, std::function<void(std::size_t)> work);
    // Returns when every task is done (at once when none runs) and raises the first one's failure again; the
    // others ran to their ends.
    void Wait();

private:
    void Post(std::size_t index);

    std::function<void(std::size_t)> work_;
    std::size_t count_ = 0;
    std::vector<TTask> links_;
};

} // namespace qfo
