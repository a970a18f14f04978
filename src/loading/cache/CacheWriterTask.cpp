/*
 * Queues the loader's cache commands and carries them out on one pool task at a time, in the order
 * they were handed over. Push adds a command under lock_ and, when no drain is running, posts
 * Drain on drain_ as an urgent task. Drain takes commands one by one until the queue is empty,
 * then clears draining_. Execute passes each command to TCaching, turns any exception into a
 * discard, and always hands an appended chunk back through release_.
 */
#include "loading/cache/CacheWriterTask.h"

#include "loading/cache/Caching.h"

#include <utility>

namespace qfo {

TCacheWriterTask::TCacheWriterTask(TCaching& caching, std::function<void(TParsedChunk&)> release)
    : caching_(caching)
    , release_(std::move(release)) {}

TCacheWriterTask::~TCacheWriterTask() {
    // The queued commands run first. The direct DiscardCache then drops a cache whose End never
    // came; it only resets state, so it does no harm when nothing is being written.
    Flush();
    caching_.DiscardCache();
}

void TCacheWriterTask::BeginCache(const std::string& log, const TLogStamp& stamp) {
    Push({TCommand::Begin, log, stamp, nullptr, 0});
}

void TCacheWriterTask::Append(TParsedChunk& chunk, std::size_t count) {
    Push({TCommand::Append, {}, {}, &chunk, count});
}

void TCacheWriterTask::EndCache() {
    Push({TCommand::End, {}, {}, nullptr, 0});
}

void TCacheWriterTask::DiscardCache() {
    Push({TCommand::Discard, {}, {}, nullptr, 0});
}

void TCacheWriterTask::Flush() {
    // Only the loader hands over commands, so none comes in meanwhile.
    drain_.Wait();
}

void TCacheWriterTask::Push(TCommand command) {
    bool start = false;
    {
        const std::lock_guard lock(lock_);
        queue_.push_back(std::move(command));
        // Only the push that finds draining_ false starts a drain; pushes made while a drain runs
        // just queue behind it.
        start = !std::exchange(draining_, true);
    }
    if (start) {
        // The drain before has seen the queue empty and is ending.
        drain_.Wait();
        // Urgent, so appended chunks go back through release_ soon.
        drain_.Post([this] { Drain(); }, TTaskPriority::Urgent);
    }
}

void TCacheWriterTask::Drain() {
    for (;;) {
        TCommand command;
        {
            const std::lock_guard lock(lock_);
            if (queue_.empty()) {
                // Clearing draining_ under the same lock as the empty check means a later Push
                // sees false and starts a new drain, so no command is left queued unnoticed.
                draining_ = false;
                return;
            }
            command = std::move(queue_.front());
            queue_.pop_front();
        }
        Execute(command);
    }
}

void TCacheWriterTask::Execute(TCommand& command) {
    try {
        switch (command.Kind) {
        case TCommand::Begin:
            caching_.BeginCache(command.Log, command.Stamp);
            break;
        case TCommand::Append:
            caching_.AppendRecords(command.Chunk->CacheBytes, command.Count);
            break;
        case TCommand::End:
            caching_.EndCache();
            break;
        case TCommand::Discard:
            caching_.DiscardCache();
            break;
        }
    } catch (const std::exception&) {
        // A cache that cannot be written is not kept; the load goes on.
        caching_.DiscardCache();
    }
    // A chunk goes back even when its command failed.
    if (command.Chunk != nullptr)
        release_(*command.Chunk);
}

} // namespace qfo
