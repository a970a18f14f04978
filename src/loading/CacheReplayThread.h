#pragma once

#include "loading/CacheFileFormat.h"
#include "loading/CacheFileReader.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qfo {

class TCaching;

// The lines of the cache opened last, in batches, while the loader adds the ones read before. One thread
// cuts the unpacked bytes into batches at the items' markers and lengths; a few more decode whole batches
// at once; the batches are handed out in order. While it runs, only the cutting thread uses the cache
// object.
class TCacheReplayThread {
public:
    using TBatch = CacheFile::TCachedLines;

    static constexpr unsigned DefaultDecoders = 2;
    static constexpr std::size_t DefaultBatchRecords = 4096;

    explicit TCacheReplayThread(TCaching& caching, unsigned decoders = DefaultDecoders,
                                std::size_t batchRecords = DefaultBatchRecords);
    // Stops reading and waits for the threads.
    ~TCacheReplayThread();
    TCacheReplayThread(const TCacheReplayThread&) = delete;
    TCacheReplayThread& operator=(const TCacheReplayThread&) = delete;

    // The next batch, which stays the caller's until the call after next: the builder still reads a batch
    // while the next one is added. Nullptr after the last. Damage ends the batches; the lines before it are
    // handed out.
    const TBatch* Next();
    // After the last batch: the lines ended on damage, not at the cache's end.
    bool Damaged() const { return FDamaged; }

private:
    static constexpr std::size_t BatchesHeld = 2; // by the caller

    struct TSlot {
        TRecordRun Run;
        TBatch Batch;
        bool Decoded = false;
        bool Damaged = false; // the lines stop at damage after this batch's
    };

    void Cut();
    void Decode();
    static void DecodeSlot(TSlot& slot);
    TSlot& SlotOf(std::size_t batch) { return FSlots[batch % FSlots.size()]; }

    TCaching& FCaching;
    const std::size_t FBatchRecords;
    std::vector<TSlot> FSlots;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FCut = 0;      // batches cut so far
    std::size_t FDecoding = 0; // batches taken by a decoder so far
    std::size_t FConsumed = 0; // batches handed to the caller so far
    bool FCutEnded = false;
    bool FDamaged = false;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};

} // namespace qfo
