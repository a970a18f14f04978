#include "loading/cache/CacheReplayTask.h"

#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/Caching.h"

#include <algorithm>

namespace qfo {

TCacheReplayTask::TCacheReplayTask(TCaching& caching, unsigned decoders, std::size_t batchRecords)
    : caching_(caching)
    , batchRecords_(std::max<std::size_t>(batchRecords, 1)) {
    decoders = std::max(decoders, 1u);
    // Besides the caller's: one batch per decoder, one being cut and one decoded ahead.
    slots_ = std::vector<TSlot>(BatchesHeld + decoders + 2);
    const std::lock_guard lock(lock_);
    StartNext();
}

TCacheReplayTask::~TCacheReplayTask() {
    {
        const std::lock_guard lock(lock_);
        stopping_ = true;
    }
    for (TSlot& slot : slots_)
        slot.Making.Drop();
}

void TCacheReplayTask::StartNext() {
    // The batches in the caller's hands stay untouched.
    if (stopping_ || cutEnded_ || started_ != cut_ || started_ + BatchesHeld >= consumed_ + slots_.size())
        return;
    const std::size_t batch = started_++;
    SlotOf(batch).Making.Post([this, batch] { Make(batch); });
}

const TCacheReplayTask::TBatch* TCacheReplayTask::Next() {
    std::size_t batch = 0;
    {
        const std::lock_guard lock(lock_);
        // Each batch is started before the one before it is handed out, unless it is past the last.
        if (stopping_ || consumed_ == started_)
            return nullptr;
        batch = consumed_;
    }
    TSlot& slot = SlotOf(batch);
    slot.Making.Wait();
    const std::lock_guard lock(lock_);
    if (cutEnded_ && batch == cut_)
        return nullptr; // the bytes ended with the batch before
    ++consumed_;
    if (slot.Damaged) {
        // Nothing after the damage counts: no more batches start, and the next call ends the batches.
        damaged_ = true;
        stopping_ = true;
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
        const std::lock_guard lock(lock_);
        if (slot.RunCount > 0 || slot.Damaged)
            ++cut_;
        if (end != TCacheFileReader::TCutEnd::More)
            cutEnded_ = true;
        StartNext();
    }
    DecodeSlot(slot);
}

TCacheFileReader::TCutEnd TCacheReplayTask::Cut(TSlot& slot) {
    // The pieces that the runs of the slot's last batch held go back to the reader.
    for (TRecordRun& run : slot.Runs)
        run.Bytes = {};
    slot.RunCount = 0;
    std::size_t items = 0;
    for (;;) {
        if (slot.RunCount == slot.Runs.size())
            slot.Runs.emplace_back();
        TRecordRun& run = slot.Runs[slot.RunCount];
        auto end = TCacheFileReader::TCutEnd::Damaged;
        try {
            end = caching_.CutRecords(run, batchRecords_ - items);
        } catch (const std::exception&) {
        }
        if (end != TCacheFileReader::TCutEnd::More)
            return end;
        ++slot.RunCount;
        items += run.Count();
        if (items >= batchRecords_)
            return end;
    }
}

void TCacheReplayTask::DecodeSlot(TSlot& slot) {
    slot.Batch.Clear();
    for (std::size_t i = 0; i < slot.RunCount; ++i) {
        const TRecordRun& run = slot.Runs[i];
        if (!CacheFile::DecodeItems(run.Bytes.Data, run.Starts, slot.Batch)) {
            slot.Damaged = true;
            return;
        }
    }
}

} // namespace qfo
