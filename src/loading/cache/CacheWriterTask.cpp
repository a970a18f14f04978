#include "loading/cache/CacheWriterTask.h"

#include "loading/cache/Caching.h"

#include <utility>

namespace qfo {

TCacheWriterTask::TCacheWriterTask(TCaching& caching, std::function<void(TParsedChunk&)> release)
    : FCaching(caching)
    , FRelease(std::move(release)) {}

TCacheWriterTask::~TCacheWriterTask() {
    Flush();
    FCaching.DiscardCache();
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
    FDrain.Wait();
}

void TCacheWriterTask::Push(TCommand command) {
    bool start = false;
    {
        const std::lock_guard lock(FLock);
        FQueue.push_back(std::move(command));
        start = !std::exchange(FDraining, true);
    }
    if (start) {
        // The drain before has seen the queue empty and is ending.
        FDrain.Wait();
        FDrain.Post([this] { Drain(); }, TTaskPriority::Urgent);
    }
}

void TCacheWriterTask::Drain() {
    for (;;) {
        TCommand command;
        {
            const std::lock_guard lock(FLock);
            if (FQueue.empty()) {
                FDraining = false;
                return;
            }
            command = std::move(FQueue.front());
            FQueue.pop_front();
        }
        Execute(command);
    }
}

void TCacheWriterTask::Execute(TCommand& command) {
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
    if (command.Chunk != nullptr)
        FRelease(*command.Chunk);
}

} // namespace qfo
