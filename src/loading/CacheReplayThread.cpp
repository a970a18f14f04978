#include "loading/CacheReplayThread.h"

#include "loading/Caching.h"

namespace qfo {

TCacheReplayThread::TCacheReplayThread(TCaching& caching)
    : FCaching(caching)
    , FThread(&TCacheReplayThread::Run, this) {}

TCacheReplayThread::~TCacheReplayThread() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

const TCacheReplayThread::TBatch* TCacheReplayThread::Next() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FConsumed < FFilled || FEnded; });
    if (FConsumed == FFilled)
        return nullptr;
    const TBatch* batch = &FBatches[FConsumed++ % BatchCount];
    // Taking this batch gives the one taken two calls before back to the reader.
    FChanged.notify_all();
    return batch;
}

void TCacheReplayThread::Run() {
    bool more = true;
    while (more) {
        TBatch* batch = nullptr;
        {
            std::unique_lock lock(FLock);
            // The batches in the caller's hands stay untouched.
            FChanged.wait(lock, [&] { return FStopping || FFilled + BatchesHeld < FConsumed + BatchCount; });
            if (FStopping)
                break;
            batch = &FBatches[FFilled % BatchCount];
        }
        batch->Count = 0;
        while (batch->Count < BatchRecords) {
            if (batch->Count == batch->Records.size()) {
                batch->Records.emplace_back();
                batch->Sizes.push_back(0);
            }
            try {
                more = FCaching.ReadRecord(batch->Records[batch->Count], batch->Sizes[batch->Count]);
            } catch (const std::exception&) {
                more = false;
                FDamaged = true;
            }
            if (!more)
                break;
            ++batch->Count;
        }
        std::lock_guard lock(FLock);
        if (batch->Count > 0)
            ++FFilled;
        FChanged.notify_all();
    }
    std::lock_guard lock(FLock);
    FEnded = true;
    FChanged.notify_all();
}

} // namespace qfo
