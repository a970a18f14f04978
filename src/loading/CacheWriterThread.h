#pragma once

#include "loading/CacheIndex.h"
#include "loading/ParsedChunk.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qfo {

class TCaching;

// Writes the caches of the logs being read on a thread of its own, in the order the loader hands over
// records, so that compressing them never holds up the load. Nothing it does can fail a load: a cache that
// cannot be written is simply not kept. While it runs, only this thread uses the cache object.
class TCacheWriterThread {
public:
    // Every chunk handed over goes back through `release` once its records are written.
    TCacheWriterThread(TCaching& caching, std::function<void(TParsedChunk&)> release);
    // Drops a cache still being written (its log was not read to its end) and stops.
    ~TCacheWriterThread();
    TCacheWriterThread(const TCacheWriterThread&) = delete;
    TCacheWriterThread& operator=(const TCacheWriterThread&) = delete;

    void BeginCache(const std::string& log, const TLogStamp& stamp);
    // The chunk's lines as its CacheBytes hold them, `count` of them accepted records.
    void Append(TParsedChunk& chunk, std::size_t count);
    // The log was read to its end: keep its cache.
    void EndCache();
    // The log was not read to its end: drop what was written of its cache.
    void DiscardCache();
    // Returns once everything handed over is done.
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
    void Run();
    void Execute(TCommand& command);

    TCaching& FCaching;
    std::function<void(TParsedChunk&)> FRelease;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TCommand> FQueue;
    bool FBusy = false;
    bool FStopping = false;
    std::thread FThread;
};

} // namespace qfo
