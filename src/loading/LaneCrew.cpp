/*
 * Keeps one thread per lane, each waiting on started_ until round_ moves past the round it last
 * ran or stopping_ is set. Start publishes the round's functions and sets busy_ to the thread
 * count; each thread runs its slot, stores any exception in its own failures_ entry, and the last
 * to finish wakes finished_. Wait blocks until busy_ is zero, clears every failure and rethrows
 * the lowest lane's.
 */
#include "loading/LaneCrew.h"

#include <stdexcept>
#include <utility>

namespace qfo {

TLaneCrew::TLaneCrew(std::size_t lanes)
    : failures_(lanes) {
    threads_.reserve(lanes);
    try {
        for (std::size_t lane = 0; lane < lanes; ++lane)
            threads_.emplace_back([this, lane] { Serve(lane); });
    } catch (...) {
        // busy_ is still zero here, so Stop does not block before joining.
        Stop(); // the threads made so far
        throw;
    }
}

TLaneCrew::~TLaneCrew() {
    Stop();
}

void TLaneCrew::Stop() {
    {
        std::unique_lock lock(guard_);
        finished_.wait(lock, [this] { return busy_ == 0; });
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TLaneCrew::Start(std::vector<std::function<void()>> lanes) {
    if (lanes.size() > threads_.size())
        throw std::logic_error("more lanes than the crew has threads");
    Wait();
    // Missing lanes become empty functions, which Serve skips, yet every thread still counts busy_
    // down.
    lanes.resize(threads_.size());
    {
        const std::lock_guard lock(guard_);
        lanes_ = std::move(lanes);
        busy_ = threads_.size();
        ++round_;
    }
    started_.notify_all();
}

void TLaneCrew::Wait() {
    {
        std::unique_lock lock(guard_);
        finished_.wait(lock, [this] { return busy_ == 0; });
    }
    std::exception_ptr first;
    for (std::exception_ptr& failure : failures_)
        if (std::exception_ptr taken = std::exchange(failure, nullptr); taken && !first)
            first = taken;
    if (first)
        std::rethrow_exception(first);
}

void TLaneCrew::Serve(std::size_t lane) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(guard_);
            started_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_)
                return;
            seen = round_;
        }
        try {
            if (lanes_[lane])
                lanes_[lane]();
        } catch (...) {
            failures_[lane] = std::current_exception();
        }
        bool last = false;
        {
            const std::lock_guard lock(guard_);
            last = --busy_ == 0;
        }
        if (last)
            finished_.notify_all();
    }
}

} // namespace qfo
