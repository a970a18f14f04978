#include "model/ParallelFor.h"

#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace qfo {
namespace {

// Finishing runs while the loading stages are idle: up to eight threads of the pool, the calling one
// included.
constexpr std::size_t MaxThreads = 8;
// The range is cut into up to this many pieces a thread, which the threads take one after another as they
// come free, so that a slow piece or a worker that starts late holds up little of the rest.
constexpr std::size_t PiecesPerThread = 8;

} // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                 std::size_t minPart) {
    minPart = std::max<std::size_t>(minPart, 1);
    const std::size_t mostPieces = (count + minPart - 1) / minPart;
    const std::size_t threads =
        std::min<std::size_t>({MaxThreads, std::size_t{TaskWorkers()} + 1, mostPieces});
    if (threads <= 1) {
        if (count)
            part(0, count);
        return;
    }
    const std::size_t pieces = std::min(mostPieces, threads * PiecesPerThread);
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t piece; (piece = next++) < pieces;) {
            try {
                part(count * piece / pieces, count * (piece + 1) / pieces);
            } catch (...) {
                // The pieces no thread has taken yet are left undone.
                next = pieces;
                throw;
            }
        }
    };
    TTaskGroup others;
    for (std::size_t thread = 1; thread < threads; ++thread)
        others.Run(run);
    std::exception_ptr failure;
    try {
        run();
    } catch (...) {
        failure = std::current_exception();
    }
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
