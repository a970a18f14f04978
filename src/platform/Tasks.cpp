#include "platform/Tasks.h"

#include "platform/OnExit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

namespace qfo {

struct TTask::TState {
    enum TPhase : int { Queued, Running, Done };
    std::atomic<int> Phase = Queued;
    std::function<void()> Work;
    std::exception_ptr Failure;

    // Whoever takes the task from Queued runs it.
    bool Claim() {
        int queued = Queued;
        return Phase.compare_exchange_strong(queued, Running, std::memory_order_acq_rel);
    }
    void Run() noexcept {
        try {
            Work();
        } catch (...) {
            Failure = std::current_exception();
        }
        Work = nullptr;
        Phase.store(Done, std::memory_order_release);
        Phase.notify_all();
    }
    void AwaitEnd() const {
        for (int phase = Phase.load(std::memory_order_acquire); phase == Running;
             phase = Phase.load(std::memory_order_acquire))
            Phase.wait(Running, std::memory_order_acquire);
    }
};

namespace {

unsigned DefaultWorkers() {
    return std::max(std::thread::hardware_concurrency(), 2u) - 1;
}

// Workers started on demand, kept for the process. A task left in a queue after someone else claimed it is
// passed over.
class TPool {
public:
    static TPool& Shared() {
        static TPool pool;
        return pool;
    }

    ~TPool() {
        {
            const std::lock_guard lock(guard_);
            stopping_ = true;
        }
        queued_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    void SetWorkers(unsigned workers) {
        const std::lock_guard lock(guard_);
        workers_ = workers;
    }

    unsigned Workers() {
        const std::lock_guard lock(guard_);
        return workers_;
    }

    void Post(std::shared_ptr<TTask::TState> state, TTaskPriority priority) {
        bool notifyAll = false;
        {
            const std::lock_guard lock(guard_);
            if (workers_ == 0)
                return; // runs where it is waited for
            queues_[static_cast<int>(priority)].push_back(std::move(state));
            if (idle_ == 0 && threads_.size() < workers_) {
                try {
                    threads_.emplace_back([this, index = threads_.size()] { Serve(index); });
                } catch (const std::system_error&) {
                    // No thread to be had: the task runs where it is waited for.
                }
            }
            // A thread beyond the limit would pass over the task: every thread looks then.
            notifyAll = threads_.size() > workers_;
        }
        if (notifyAll)
            queued_.notify_all();
        else
            queued_.notify_one();
    }

private:
    TPool()
        : workers_(DefaultWorkers()) {}

    bool HasWork(std::size_t index) const {
        return index < workers_ && std::any_of(std::begin(queues_), std::end(queues_),
                                               [](const auto& queue) { return !queue.empty(); });
    }

    void Serve(std::size_t index) {
        std::unique_lock lock(guard_);
        for (;;) {
            ++idle_;
            queued_.wait(lock, [&] { return stopping_ || HasWork(index); });
            --idle_;
            if (stopping_)
                return;
            auto& queue = *std::find_if(std::begin(queues_), std::end(queues_),
                                        [](const auto& queue) { return !queue.empty(); });
            const std::shared_ptr<TTask::TState> state = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            if (state->Claim())
                state->Run();
            lock.lock();
        }
    }

    std::mutex guard_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<TTask::TState>> queues_[3]; // by priority, highest first
    std::vector<std::thread> threads_;
    unsigned workers_;
    unsigned idle_ = 0;
    bool stopping_ = false;
};

} // namespace

void SetTaskWorkers(unsigned workers) {
    TPool::Shared().SetWorkers(workers);
}

unsigned TaskWorkers() {
    return TPool::Shared().Workers();
}

TTask& TTask::operator=(TTask&& other) noexcept {
    if (this != &other) {
        Drop();
        state_ = std::move(other.state_);
    }
    return *this;
}

TTask::~TTask() {
    Drop();
}

void TTask::Post(std::function<void()> work, TTaskPriority priority) {
    state_ = std::make_shared<TState>();
    state_->Work = std::move(work);
    TPool::Shared().Post(state_, priority);
}

void TTask::Wait() {
    if (!state_)
        return;
    const std::shared_ptr<TState> state = std::move(state_);
    if (state->Claim())
        state->Run();
    else
        state->AwaitEnd();
    if (state->Failure)
        std::rethrow_exception(state->Failure);
}

void TTask::Drop() noexcept {
    if (!state_)
        return;
    const std::shared_ptr<TState> state = std::move(state_);
    if (state->Claim())
        state->Work = nullptr; // what it refers to may go now
    else
        state->AwaitEnd();
}

void TTaskGroup::Run(std::function<void()> work) {
    tasks_.emplace_back().Post(std::move(work), TTaskPriority::Urgent);
}

namespace {

// Waits for each task in turn; the first failure is raised again once all are done.
void WaitForEach(std::span<TTask> tasks) {
    std::exception_ptr first;
    for (TTask& task : tasks) {
        try {
            task.Wait();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace

void TTaskGroup::Wait() {
    const TOnExit clear([this] { tasks_.clear(); });
    WaitForEach(tasks_);
}

TTaskChain::~TTaskChain() {
    // In order: a task being run may still post the next one.
    for (std::size_t i = 0; i < count_; ++i)
        links_[i].Drop();
}

void TTaskChain::Run(std::size_t count, std::function<void(std::size_t)> work) {
    if (count == 0)
        return;
    work_ = std::move(work);
    count_ = count;
    if (links_.size() < count)
        links_.resize(count);
    Post(0);
}

void TTaskChain::Post(std::size_t index) {
    links_[index].Post(
        [this, index] {
            if (index + 1 < count_)
                Post(index + 1);
            work_(index);
        },
        TTaskPriority::Urgent);
}

void TTaskChain::Wait() {
    // A task is posted by the one before it, which is done when its wait returns.
    const TOnExit clear([this] { count_ = 0; });
    WaitForEach(std::span(links_.data(), count_));
}

} // namespace qfo
