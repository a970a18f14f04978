#include "reports/CutPaths.h"

#include "model/CsUriStem.h"
#include "reports/TableResult.h"

#include <algorithm>

namespace qfo {

std::uint64_t TCutPaths::HashOf(std::span<const TCsUriStemItem* const> stems) {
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

TCutPaths::TRun TCutPaths::FindOrAdd(std::span<TCsUriStemItem* const> stems) {
    const std::uint64_t hash = HashOf(stems);
    const std::lock_guard lock(mutex_);
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot& slot = slots_[at];
        if (!slot.Run) {
            // A run never spans two blocks. Blocks double up to a limit, so that a few paths take little
            // room.
            const std::size_t size = stems.size() + 1;
            if (used_ + size > capacity_) {
                capacity_ = std::max(size, std::min(capacity_ * 2, MaxBlockSlots));
                blocks_.push_back(std::make_unique<const TCsUriStemItem*[]>(capacity_));
                used_ = 0;
            }
            const TCsUriStemItem** run = blocks_.back().get() + used_;
            std::copy(stems.begin(), stems.end(), run);
            run[stems.size()] = nullptr;
            used_ += size;
            slot = {run, hash};
            ++count_;
            return run;
        }
        if (slot.Hash == hash && std::ranges::equal(StemsOf(slot.Run), stems))
            return slot.Run;
    }
}

void TCutPaths::Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old)
        if (slot.Run)
            for (std::size_t at = slot.Hash & mask;; at = (at + 1) & mask)
                if (!slots_[at].Run) {
                    slots_[at] = slot;
                    break;
                }
}

void TCutPaths::EndCounting(std::vector<TTableRow>& rows) {
    std::size_t size = 0;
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
    capacity_ = used_ = size;
    slots_ = {};
    count_ = 0;
}

} // namespace qfo
