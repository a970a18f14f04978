#include "model/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qfo {
namespace {

// Finishing runs while the loading threads are idle: one thread a core, up to eight.
constexpr unsigned MaxThreads = 8;

} // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                 std::size_t minPart) {
    minPart = std::max<std::size_t>(minPart, 1);
    const std::size_t threads =
        std::min<std::size_t>({std::max(1u, std::min(MaxThreads, std::thread::hardware_concurrency())),
                               (count + minPart - 1) / minPart});
    if (threads <= 1) {
        if (count)
            part(0, count);
        return;
    }
    std::exception_ptr failure;
    std::mutex guard;
    const auto run = [&](std::size_t index) {
        try {
            part(count * index / threads, count * (index + 1) / threads);
        } catch (...) {
            const std::lock_guard lock(guard);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t index = 1; index < threads; ++index) {
        try {
            helpers.emplace_back(run, index);
        } catch (const std::system_error&) {
            run(index); // no thread to be had: the part runs here
        }
    }
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qfo
