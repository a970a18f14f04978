#pragma once

#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/CacheFileReader.h"
#include "platform/Tasks.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace qfo {

class TCaching;

// The lines of the cache opened last, in batches, while the loader adds the ones read before. Each batch is
// a task of the shared pool that cuts the unpacked bytes at the items' markers and lengths, starts the next
// batch's task, and decodes its own items, so that batches are cut one after another and decoded side by
// side; they are handed out in order. While it runs, only the task that cuts uses the cache object. A batch
// gathers the items of as many blocks as its size takes: the builder pays for each batch it is handed, and
// a block holds only a few hundred lines.
class TCacheReplayTask {
public:
    using TBatch = CacheFile::TCachedLines;

    static constexpr unsigned DefaultDecoders = 2;
    static constexpr std::size_t DefaultBatchRecords = 8192;

    explicit TCacheReplayTask(TCaching& caching, unsigned decoders = DefaultDecoders,
                              std::size_t batchRecords = DefaultBatchRecords);
    // Stops reading and waits for the batches being made.
    ~TCacheReplayTask();
    TCacheReplayTask(const TCacheReplayTask&) = delete;
    TCacheReplayTask& operator=(const TCacheReplayTask&) = delete;

    // The next batch, which stays the caller's until the call after next: the builder still reads a batch
    // while the next one is added. Nullptr after the last. Damage ends the batches; the lines before it are
    // handed out.
    const TBatch* Next();
    // After the last batch: the lines ended on damage, not at the cache's end.
    bool Damaged() const { return damaged_; }

private:
    static constexpr std::size_t BatchesHeld = 2; // by the caller

    struct TSlot {
        std::vector<TRecordRun> Runs; // a block or part of one each; their lists serve the next batch
        std::size_t RunCount = 0;
        TBatch Batch;
        bool Damaged = false; // the lines stop at damage after this batch's
        TTask Making;         // last: ends before what it fills
    };

    // Starts the batch after the last one cut when its slot is free; lock_ held.
    void StartNext();
    void Make(std::size_t batch);
    // Cuts the slot's runs, up to the batch's number of items: More when items may follow.
    TCacheFileReader::TCutEnd Cut(TSlot& slot);
    static void DecodeSlot(TSlot& slot);
    TSlot& SlotOf(std::size_t batch) { return slots_[batch % slots_.size()]; }

    TCaching& caching_;
    const std::size_t batchRecords_;
    std::mutex lock_;
    std::size_t started_ = 0;  // batches started so far
    std::size_t cut_ = 0;      // batches cut so far
    std::size_t consumed_ = 0; // batches handed to the caller so far
    bool cutEnded_ = false;    // the last batch is cut: cut_ batches in all
    bool damaged_ = false;
    bool stopping_ = false;
    std::vector<TSlot> slots_; // last: their tasks end before what they use
};

} // namespace qfo
