#include "loading/LaneCrew.h"

#include <utility>

namespace qfo {

TLaneCrew::TLaneCrew(std::size_t lanes)
    : failures_(lanes) {
    threads_.reserve(lanes);
    for (std::size_t lane = 0; lane < lanes; ++lane)
        threads_.emplace_back([this, lane] { Serve(lane); });
}

TLaneCrew::~TLaneCrew() {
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
    Wait();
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
    for (std::exception_ptr& failure : failures_)
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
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
