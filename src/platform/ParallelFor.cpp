/*
 * Cuts [0, count) into contiguous parts, runs the first on the calling thread and the others in a
 * task group, waits for all of them and raises the first failure again.
 */
#include "platform/ParallelFor.h"

#include "platform/Tasks.h"

#include <algorithm>

namespace qfo {
namespace {

// Finishing runs while the loading stages are idle: one part a thread of the pool, up to eight.
constexpr std::size_t MaxParts = 8;

} // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                 std::size_t minPart) {
    minPart = std::max<std::size_t>(minPart, 1);
    // E.g. count 10000 with minPart 4096 gives three parts, unless fewer workers exist.
    const std::size_t parts =
        std::min<std::size_t>({MaxParts, std::size_t{TaskWorkers()} + 1, (count + minPart - 1) / minPart});
    if (parts <= 1) {
        if (count)
            part(0, count);
        return;
    }
    // E.g. count 10 in 3 parts gives [0,3), [3,6), [6,10).
    const auto run = [&](std::size_t index) { part(count * index / parts, count * (index + 1) / parts); };
    TTaskGroup others;
    for (std::size_t index = 1; index < parts; ++index)
        others.Run([&run, index] { run(index); });
    std::exception_ptr failure;
    try {
        run(0);
    } catch (...) {
        failure = std::current_exception();
    }
    // Waited for even after a failure: the tasks use `run` on this stack.
    try {
        others.Wait();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qfo
