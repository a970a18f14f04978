#pragma once

#include "loading/cache/CacheIndex.h"
#include "loading/parsing/ParsedChunk.h"
#include "platform/Tasks.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace qfo {

class TCaching;

// Writes the caches of the logs being read as one task of the shared pool at a time, step by step in the
// order the loader hands over records, and hands each run back as soon as its records are copied, before
// other tasks, so that the runs in use stay few; compressing is background work
// (platform/ParallelDeflater.h), which never holds up the load. Nothing it does can fail a load: a cache that
// cannot be written is simply not kept. While it runs, only that task uses the cache object.
class TCacheWriterTask {
public:
    // Every chunk handed over goes back through `release` once its records are written.
    TCacheWriterTask(TCaching& caching, std::function<void(TParsedChunk&)> release);
    // Does what was handed over, then drops a cache still being written (its log was not read to its end).
    ~TCacheWriterTask();
    TCacheWriterTask(const TCacheWriterTask&) = delete;
    TCacheWriterTask& operator=(const TCacheWriterTask&) = delete;

    void BeginCache(const std::string& log, const TLogStamp& stamp);
    // The chunk's lines as its CacheBytes hold them, `count` of them accepted records. The writer may
    // take the bytes over, leaving CacheBytes empty.
    void Append(TParsedChunk& chunk, std::size_t count);
    // The log was read to its end: keep its cache.
    void EndCache();
    // The log was not read to its end: drop what was written of its cache.
    void DiscardCache();
    // Returns once everything handed over is done, doing it here when no worker has started.
    void Flush();

private:
    struct TCommand {
        enum TKind { Begin, Append, End, Discard } Kind;
        std::string Log;
        TLogStamp Stamp;
        TParsedChunk* Chunk = nullptr;
        std::size_t Count = 0;
    };

    void Push(TCommand command);
    // Does the commands until none is left.
    void Drain();
    void Execute(TCommand& command);

    TCaching& caching_;
    std::function<void(TParsedChunk&)> release_;
    std::mutex lock_;
    std::deque<TCommand> queue_;
    bool draining_ = false;
    TTask drain_; // last: ends before what it uses
};

} // namespace qfo
