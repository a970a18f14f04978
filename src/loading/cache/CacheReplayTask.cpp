#include "loading/cache/CacheReplayTask.h"

#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/Caching.h"

#include <algorithm>

namespace qfo {

TCacheReplayTask::TCacheReplayTask(TCaching& caching, unsigned decoders, std::size_t batchRecords)
    : FCaching(caching)
    , FBatchRecords(std::max<std::size_t>(batchRecords, 1)) {
    decoders = std::max(decoders, 1u);
    // Besides the caller's: one batch per decoder, one being cut and one decoded ahead.
    FSlots = std::vector<TSlot>(BatchesHeld + decoders + 2);
    const std::lock_guard lock(FLock);
    StartNext();
}

TCacheReplayTask::~TCacheReplayTask() {
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    for (TSlot& slot : FSlots)
        slot.Making.Drop();
}

void TCacheReplayTask::StartNext() {
    // The batches in the caller's hands stay untouched.
    if (FStopping || FCutEnded || FStarted != FCut || FStarted + BatchesHeld >= FConsumed + FSlots.size())
        return;
    const std::size_t batch = FStarted++;
    SlotOf(batch).Making.Post([this, batch] { Make(batch); });
}

const TCacheReplayTask::TBatch* TCacheReplayTask::Next() {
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

void TCacheReplayTask::Make(std::size_t batch) {
    TSlot& slot = SlotOf(batch);
    const TCacheFileReader::TCutEnd end = Cut(slot);
    slot.Damaged = end == TCacheFileReader::TCutEnd::Damaged;
    {
        const std::lock_guard lock(FLock);
        if (slot.RunCount > 0 || slot.Damaged)
            ++FCut;
        if (end != TCacheFileReader::TCutEnd::More)
            FCutEnded = true;
        StartNext();
    }
    DecodeSlot(slot);
}

TCacheFileReader::TCutEnd TCacheReplayTask::Cut(TSlot& slot) {
    slot.RunCount = 0;
    std::size_t items = 0;
    for (;;) {
        if (slot.RunCount == slot.Runs.size())
            slot.Runs.emplace_back();
        TRecordRun& run = slot.Runs[slot.RunCount];
        auto end = TCacheFileReader::TCutEnd::Damaged;
        try {
            end = FCaching.CutRecords(run, FBatchRecords - items);
        } catch (const std::exception&) {
        }
        if (end != TCacheFileReader::TCutEnd::More)
            return end;
        ++slot.RunCount;
        items += run.Count();
        if (items >= FBatchRecords)
            return end;
    }
}

void TCacheReplayTask::DecodeSlot(TSlot& slot) {
    slot.Batch.Clear();
    for (std::size_t i = 0; i < slot.RunCount; ++i) {
        const TRecordRun& run = slot.Runs[i];
        if (!CacheFile::DecodeItems(run.Bytes.data(), run.Starts, slot.Batch)) {
            slot.Damaged = true;
            return;
        }
    }
}

} // namespace qfo
