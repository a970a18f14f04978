/*
 * Runs a pool of threads that share one queue of chunk pointers under one mutex. Post queues a
 * chunk and wakes one thread, which parses it with the lock released, then marks it Done and wakes
 * every waiter. Wait blocks on the chunk's own flag. Cancel empties the queue and waits until no
 * thread is busy. Each posted chunk must outlive its parsing.
 */
#include "loading/ParseWorkers.h"

namespace qfo {

TParseWorkers::TParseWorkers(const TLineParseStage& stage, int threadCount)
    : FStage(stage) {
    for (int i = 0; i < threadCount; ++i)
        FThreads.emplace_back(&TParseWorkers::Run, this);
}

TParseWorkers::~TParseWorkers() {
    {
        std::lock_guard lock(FLock);
        // Clearing the queue lets threads stop without parsing what is left; a chunk already taken
        // still finishes.
        FQueue.clear();
        FStopping = true;
    }
    FWork.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void TParseWorkers::Post(TParsedChunk& chunk) {
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(&chunk);
    }
    FWork.notify_one();
}

void TParseWorkers::Wait(TParsedChunk& chunk) {
    // The lock-free check pairs with the release store in Run, so the parse results are visible
    // when it returns.
    if (chunk.Done.load(std::memory_order_acquire))
        return;
    std::unique_lock lock(FLock);
    FDone.wait(lock, [&] { return chunk.Done.load(std::memory_order_acquire); });
}

void TParseWorkers::Cancel() {
    std::unique_lock lock(FLock);
    FQueue.clear();
    FDone.wait(lock, [&] { return FBusy == 0; });
}

void TParseWorkers::Run() {
    std::unique_lock lock(FLock);
    for (;;) {
        FWork.wait(lock, [&] { return FStopping || !FQueue.empty(); });
        if (FStopping)
            return;
        TParsedChunk* chunk = FQueue.front();
        FQueue.pop_front();
        ++FBusy;
        lock.unlock();
        try {
            FStage.Parse(*chunk);
        } catch (...) {
            // The exception is kept in the chunk, because one escaping a thread would end the
            // program.
            chunk->Error = std::current_exception();
        }
        lock.lock();
        --FBusy;
        // Done is set under the lock, so a waiter testing it under the lock cannot miss the
        // notify.
        chunk->Done.store(true, std::memory_order_release);
        FDone.notify_all();
    }
}

} // namespace qfo
