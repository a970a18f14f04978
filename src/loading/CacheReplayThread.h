#pragma once

#include "loading/LogDataRec.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qfo {

class TCaching;

// Records of the cache opened last, read and unpacked on a thread of its own in batches while the loader
// adds the ones read before. While it runs, only this thread uses the cache object.
class TCacheReplayThread {
public:
    struct TBatch {
        std::vector<TLogDataRec> Records; // the first Count are this batch's
        std::vector<std::size_t> Sizes;   // bytes of each record in the cache
        std::size_t Count = 0;
    };

    explicit TCacheReplayThread(TCaching& caching);
    // Stops reading and waits for the thread.
    ~TCacheReplayThread();
    TCacheReplayThread(const TCacheReplayThread&) = delete;
    TCacheReplayThread& operator=(const TCacheReplayThread&) = delete;

    // The next batch, which stays the caller's until the call after next: the builder still reads a batch
    // while the next one is added. Nullptr after the last.
    const TBatch* Next();
    // After the last batch: the records ended on damage, not at the cache's end.
    bool Damaged() const { return FDamaged; }

private:
    static constexpr std::size_t BatchCount = 4;
    static constexpr std::size_t BatchesHeld = 2; // by the caller
    static constexpr std::size_t BatchRecords = 4096;

    void Run();

    TCaching& FCaching;
    std::array<TBatch, BatchCount> FBatches;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FFilled = 0;   // batches filled so far
    std::size_t FConsumed = 0; // batches handed to the caller so far
    bool FEnded = false;
    bool FDamaged = false;
    bool FStopping = false;
    std::thread FThread;
};

} // namespace qfo
