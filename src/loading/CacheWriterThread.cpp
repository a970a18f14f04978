/*
 * Runs cache writing on one background thread. Each public call queues a command, the thread
 * executes the commands in order against the caching object, and Flush waits until the queue is
 * empty and no command is running. A chunk passed to Append is handed back through the release
 * callback once its command has run, whether or not it succeeded, so the chunk must stay alive
 * until then.
 */
#include "loading/CacheWriterThread.h"

#include "loading/Caching.h"

namespace qfo {

TCacheWriterThread::TCacheWriterThread(TCaching& caching, std::function<void(TParsedChunk&)> release)
    : FCaching(caching)
    , FRelease(std::move(release))
    , FThread(&TCacheWriterThread::Run, this) {}

TCacheWriterThread::~TCacheWriterThread() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
    // Called after the join, when no queued command can still be running.
    FCaching.DiscardCache();
}

void TCacheWriterThread::BeginCache(const std::string& log, const TLogStamp& stamp) {
    Push({TCommand::Begin, log, stamp, nullptr, 0});
}

void TCacheWriterThread::Append(TParsedChunk& chunk, std::size_t count) {
    Push({TCommand::Append, {}, {}, &chunk, count});
}

void TCacheWriterThread::EndCache() {
    Push({TCommand::End, {}, {}, nullptr, 0});
}

void TCacheWriterThread::DiscardCache() {
    Push({TCommand::Discard, {}, {}, nullptr, 0});
}

void TCacheWriterThread::Flush() {
    std::unique_lock lock(FLock);
    // FBusy covers a command already taken off the queue but still executing, which an empty queue
    // alone would miss.
    FChanged.wait(lock, [&] { return FQueue.empty() && !FBusy; });
}

void TCacheWriterThread::Push(TCommand command) {
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(std::move(command));
    }
    FChanged.notify_all();
}

void TCacheWriterThread::Run() {
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [&] { return FStopping || !FQueue.empty(); });
        // The queue can be empty here only when stopping, so every command queued before
        // destruction still runs first.
        if (FQueue.empty())
            return;
        TCommand command = std::move(FQueue.front());
        FQueue.pop_front();
        FBusy = true;
        // The lock is released while a command runs so that callers can keep queueing.
        lock.unlock();
        Execute(command);
        lock.lock();
        FBusy = false;
        FChanged.notify_all();
    }
}

void TCacheWriterThread::Execute(TCommand& command) {
    try {
        switch (command.Kind) {
        case TCommand::Begin:
            FCaching.BeginCache(command.Log, command.Stamp);
            break;
        case TCommand::Append:
            FCaching.AppendRecords(command.Chunk->CacheBytes, command.Count);
            break;
        case TCommand::End:
            FCaching.EndCache();
            break;
        case TCommand::Discard:
            FCaching.DiscardCache();
            break;
        }
    } catch (const std::exception&) {
        // A cache that cannot be written is not kept; the load goes on.
        FCaching.DiscardCache();
    }
    // The chunk is released on every path, failure included, so its owner gets each chunk back.
    if (command.Chunk != nullptr)
        FRelease(*command.Chunk);
}

} // namespace qfo
