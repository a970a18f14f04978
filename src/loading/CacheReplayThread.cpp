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
    FSlots = std::vector<TSlot>(BatchesHeld + decoders + 2);
    const std::lock_guard lock(FLock);
    StartNext();
}

TCacheReplayThread::~TCacheReplayThread() {
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    for (TSlot& slot : FSlots)
        slot.Making.Drop();
}

void TCacheReplayThread::StartNext() {
    // The batches in the caller's hands stay untouched.
    if (FStopping || FCutEnded || FStarted != FCut || FStarted + BatchesHeld >= FConsumed + FSlots.size())
        return;
    const std::size_t batch = FStarted++;
    SlotOf(batch).Making.Post([this, batch] { Make(batch); });
}

const TCacheReplayThread::TBatch* TCacheReplayThread::Next() {
    std::size_t batch = 0;
    {
        const std::lock_guard lock(FLock);
        // Each batch is started before the one before it is handed out, unless it is past the last.
        if (FStopping || FConsumed == FStarted)
            return nullptr;
        batch = FConsumed;
    }
    TSlot& slot = SlotOf(batch);
    slot.Making.Wait();
    const std::lock_guard lock(FLock);
    if (FCutEnded && batch == FCut)
        return nullptr; // the bytes ended with the batch before
    ++FConsumed;
    if (slot.Damaged) {
        // Nothing after the damage counts: no more batches start, and the next call ends the batches.
        FDamaged = true;
        FStopping = true;
    }
    // Taking this batch gives the one taken two calls before back.
    StartNext();
    return slot.Batch.LineCount > 0 ? &slot.Batch : nullptr;
}

void TCacheReplayThread::Make(std::size_t batch) {
    TSlot& slot = SlotOf(batch);
    auto end = TCacheFileReader::TCutEnd::Damaged;
    try {
        end = FCaching.CutRecords(slot.Run, FBatchRecords);
    } catch (const std::exception&) {
        slot.Run.Starts.clear();
    }
    slot.Damaged = end == TCacheFileReader::TCutEnd::Damaged;
    {
        const std::lock_guard lock(FLock);
        if (slot.Run.Count() > 0 || slot.Damaged)
            ++FCut;
        if (end != TCacheFileReader::TCutEnd::More)
            FCutEnded = true;
        StartNext();
    }
    DecodeSlot(slot);
}

void TCacheReplayThread::DecodeSlot(TSlot& slot) {
    if (!CacheFile::DecodeItems(slot.Run.Bytes.data(), slot.Run.Starts, slot.Batch))
        slot.Damaged = true;
}

} // namespace qfo
