#include "loading/CacheReplayThread.h"

#include "loading/CacheFileFormat.h"
#include "loading/Caching.h"

#include <algorithm>

namespace qfo {

TCacheReplayThread::TCacheReplayThread(TCaching& caching, unsigned decoders, std::size_t batchRecords)
    : FCaching(caching)
    , FBatchRecords(std::max<std::size_t>(batchRecords, 1)) {
    decoders = std::max(decoders, 1u);
    // Besides the caller's: one batch per decoder, one being cut and one decoded ahead.
    FSlots.resize(BatchesHeld + decoders + 2);
    FThreads.emplace_back(&TCacheReplayThread::Cut, this);
    for (unsigned i = 0; i < decoders; ++i)
        FThreads.emplace_back(&TCacheReplayThread::Decode, this);
}

TCacheReplayThread::~TCacheReplayThread() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

const TCacheReplayThread::TBatch* TCacheReplayThread::Next() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] {
        return FStopping || (FConsumed < FCut && SlotOf(FConsumed).Decoded) ||
               (FCutEnded && FConsumed == FCut);
    });
    if (FStopping || FConsumed == FCut)
        return nullptr;
    TSlot& slot = SlotOf(FConsumed++);
    // Taking this batch gives the one taken two calls before back to the cutter.
    FChanged.notify_all();
    if (slot.Damaged) {
        // Nothing after the damage counts: the threads stop, and the next call ends the batches.
        FDamaged = true;
        FStopping = true;
    }
    return slot.Batch.LineCount > 0 ? &slot.Batch : nullptr;
}

void TCacheReplayThread::Cut() {
    for (;;) {
        TSlot* slot = nullptr;
        {
            std::unique_lock lock(FLock);
            // The batches in the caller's hands stay untouched.
            FChanged.wait(lock, [&] { return FStopping || FCut + BatchesHeld < FConsumed + FSlots.size(); });
            if (FStopping)
                return;
            slot = &SlotOf(FCut);
        }
        auto end = TCacheFileReader::TCutEnd::Damaged;
        try {
            end = FCaching.CutRecords(slot->Run, FBatchRecords);
        } catch (const std::exception&) {
            slot->Run.Starts.clear();
        }
        slot->Decoded = false;
        slot->Damaged = end == TCacheFileReader::TCutEnd::Damaged;
        std::lock_guard lock(FLock);
        if (slot->Run.Count() > 0 || slot->Damaged)
            ++FCut;
        if (end != TCacheFileReader::TCutEnd::More) {
            FCutEnded = true;
            FChanged.notify_all();
            return;
        }
        FChanged.notify_all();
    }
}

void TCacheReplayThread::Decode() {
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [&] { return FStopping || FDecoding < FCut; });
        if (FStopping)
            return;
        TSlot& slot = SlotOf(FDecoding++);
        lock.unlock();
        DecodeSlot(slot);
        lock.lock();
        slot.Decoded = true;
        FChanged.notify_all();
    }
}

void TCacheReplayThread::DecodeSlot(TSlot& slot) {
    if (!CacheFile::DecodeItems(slot.Run.Bytes.data(), slot.Run.Starts, slot.Batch))
        slot.Damaged = true;
}

} // namespace qfo
