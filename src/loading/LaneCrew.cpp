#include "loading/LaneCrew.h"

#include <utility>

namespace qfo {

TLaneCrew::TLaneCrew(std::size_t helpers)
    : failures_(helpers + 1) {
    threads_.reserve(helpers);
    for (std::size_t helper = 1; helper <= helpers; ++helper)
        threads_.emplace_back([this, helper] { Serve(helper); });
}

TLaneCrew::~TLaneCrew() {
    {
        const std::lock_guard lock(guard_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TLaneCrew::Run(const std::vector<std::function<void()>>& lanes) {
    {
        const std::lock_guard lock(guard_);
        lanes_ = &lanes;
        busy_ = threads_.size();
        ++round_;
    }
    started_.notify_all();
    RunShare(0, failures_[0]);
    std::unique_lock lock(guard_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    lanes_ = nullptr;
    for (std::exception_ptr& failure : failures_)
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
}

void TLaneCrew::Serve(std::size_t helper) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(guard_);
            started_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_)
                return;
            seen = round_;
        }
        RunShare(helper, failures_[helper]);
        bool last = false;
        {
            const std::lock_guard lock(guard_);
            last = --busy_ == 0;
        }
        if (last)
            finished_.notify_one();
    }
}

void TLaneCrew::RunShare(std::size_t helper, std::exception_ptr& failure) const {
    const std::size_t threads = threads_.size() + 1;
    for (std::size_t lane = helper; lane < lanes_->size(); lane += threads) {
        try {
            (*lanes_)[lane]();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
}

} // namespace qfo
