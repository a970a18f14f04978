#pragma once

#include "loading/reading/SingleBuffer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qfo {

// The ring of blocks between the reader thread (producer) and the loader (consumer). The consumer never
// sees the block being filled and the producer never refills a block that was not read, nor the two the
// consumer took last (the loader parses the lines of one block while it commits those of the block
// before); before the consumer takes its first block the producer fills at most all but the last one.
// Both sides wait on a condition variable, and Terminate wakes them.
class TBufferRing {
public:
    static constexpr int Count = 6;

    // Producer: the next block to fill; taking it hands the previous one over. nullptr once terminated.
    TSingleBuffer* AcquireBufferToFill();
    // Producer: no more blocks follow; the one being filled is the last.
    void Finish();
    // Consumer: the next filled block in ring order, waiting while none is ready; it stays the consumer's
    // until the call after next. nullptr once the last block was taken, also when the producer finished
    // without filling any, and after Terminate.
    TSingleBuffer* AcquireFilledBuffer();
    // Stops both sides; safe from any thread.
    void Terminate();
    const std::atomic<bool>& Terminated() const { return terminated_; }

private:
    std::array<TSingleBuffer, Count> buffers_;
    std::mutex lock_;
    std::condition_variable changed_;
    int producerSlot_ = -1;
    int consumerSlot_ = -1;
    int previousConsumerSlot_ = -1; // the consumer's block before consumerSlot_, still its own
    bool finished_ = false;
    bool drained_ = false;
    std::atomic<bool> terminated_ = false;
};

} // namespace qfo
