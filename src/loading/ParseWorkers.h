#pragma once

#include "loading/LineParseStage.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qfo {

// Threads that parse chunks in any order while the loader commits them in reading order.
class TParseWorkers {
public:
    TParseWorkers(const TLineParseStage& stage, int threadCount);
    // Waits for the chunk being parsed, if any, and stops the threads.
    ~TParseWorkers();
    TParseWorkers(const TParseWorkers&) = delete;
    TParseWorkers& operator=(const TParseWorkers&) = delete;

    void Post(TParsedChunk& chunk);
    // Waits until the chunk is parsed.
    void Wait(TParsedChunk& chunk);
    // Drops the chunks not taken yet and waits for those being parsed.
    void Cancel();

private:
    void Run();

    const TLineParseStage& FStage;
    std::mutex FLock;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<TParsedChunk*> FQueue;
    int FBusy = 0;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};

} // namespace qfo
