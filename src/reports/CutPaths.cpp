/*
 * Interns stem sequences as nil-ended runs. FindOrAdd looks first in a per-thread index, then in
 * the shared index under the mutex, and only then copies the stems into the last block. Runs stay
 * in place while counting, so row keys can point at them. EndCounting packs the runs the rows
 * refer to into one block, points the keys there and drops the shared index.
 */
#include "reports/CutPaths.h"

#include "model/CsUriStem.h"
#include "reports/TableResult.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qfo {

std::uint64_t TCutPaths::HashOf(std::span<const TCsUriStemItem* const> stems) {
    // Seeding with the count and multiplying after each identity makes the hash depend on the
    // order and length of the sequence.
    std::uint64_t hash = stems.size();
    for (const TCsUriStemItem* stem : stems)
        hash = (hash ^ stem->GetIdentity()) * 0x9E3779B97F4A7C15ull;
    return hash;
}

std::span<const TCsUriStemItem* const> TCutPaths::StemsOf(TRun run) {
    std::size_t count = 0;
    while (run[count])
        ++count;
    return {run, count};
}

TCutPaths::TCutPaths()
    : serial_([] {
        // Serials start at 1, so no store matches the Store of 0 in a thread index that is still
        // empty.
        static std::atomic<std::uint64_t> stores{0};
        return ++stores;
    }()) {}

TCutPaths::TRun TCutPaths::TIndex::Find(std::span<TCsUriStemItem* const> stems, std::uint64_t hash) const {
    if (Slots.empty())
        return nullptr;
    const std::size_t mask = Slots.size() - 1;
    // Slot counts are powers of two (64, then doubled), so the mask wraps the linear probe. The
    // table is at most half full, so an empty slot always ends a miss.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = Slots[at];
        if (!slot.Run)
            return nullptr;
        if (slot.Hash == hash && std::ranges::equal(StemsOf(slot.Run), stems))
            return slot.Run;
    }
}

void TCutPaths::TIndex::Add(TRun run, std::uint64_t hash) {
    // Grows before an add would take the table past half full, then rehashes every old run through
    // Add.
    if ((Count + 1) * 2 > Slots.size()) {
        std::vector<TSlot> old = std::move(Slots);
        Slots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
        Count = 0;
        for (const TSlot& slot : old)
            if (slot.Run)
                Add(slot.Run, slot.Hash);
    }
    const std::size_t mask = Slots.size() - 1;
    std::size_t at = hash & mask;
    while (Slots[at].Run)
        at = (at + 1) & mask;
    Slots[at] = {run, hash};
    ++Count;
}

TCutPaths::TRun TCutPaths::FindOrAdd(std::span<TCsUriStemItem* const> stems) {
    thread_local TThreadIndex known;
    // An index left from another store is discarded, since its runs belong to that store.
    if (known.Store != serial_)
        known = {serial_, {}};
    const std::uint64_t hash = HashOf(stems);
    if (const TRun run = known.Index.Find(stems, hash))
        return run;
    // Only a sequence new to this thread reaches the lock. The run found or stored there is
    // remembered for the next lookup.
    const TRun run = FindOrAddShared(stems, hash);
    known.Index.Add(run, hash);
    return run;
}

TCutPaths::TRun TCutPaths::FindOrAddShared(std::span<TCsUriStemItem* const> stems, std::uint64_t hash) {
    const std::lock_guard lock(mutex_);
    if (const TRun run = index_.Find(stems, hash))
        return run;
    // A run never spans two blocks. Blocks double up to a limit, so that a few paths take little room.
    const std::size_t size = stems.size() + 1;
    // The starting 32 used of 32 forces a block on the first add. Blocks then go 64, 128, up to
    // 65536 slots, and a longer run gets a block of exactly its own size.
    if (used_ + size > capacity_) {
        capacity_ = std::max(size, std::min(capacity_ * 2, MaxBlockSlots));
        blocks_.push_back(std::make_unique<const TCsUriStemItem*[]>(capacity_));
        used_ = 0;
    }
    const TCsUriStemItem** run = blocks_.back().get() + used_;
    std::copy(stems.begin(), stems.end(), run);
    run[stems.size()] = nullptr;
    used_ += size;
    index_.Add(run, hash);
    return run;
}

void TCutPaths::EndCounting(std::span<TTableRow> rows) {
    std::size_t size = 0;
    // Each run needs its stems plus its nil end.
    for (const TTableRow& row : rows)
        size += StemsOf(static_cast<TRun>(row.Key)).size() + 1;
    auto packed = std::make_unique<const TCsUriStemItem*[]>(size);
    const TCsUriStemItem** next = packed.get();
    for (TTableRow& row : rows) {
        const std::span<const TCsUriStemItem* const> stems = StemsOf(static_cast<TRun>(row.Key));
        row.Key = next;
        next = std::copy(stems.begin(), stems.end(), next);
        *next++ = nullptr;
    }
    blocks_.clear();
    blocks_.push_back(std::move(packed));
    // Full by construction, so a later add would start a new block.
    capacity_ = used_ = size;
    index_ = {};
}

} // namespace qfo
