/*
 * Gathers one session's distinct keys with their summed bytes and counts the session once into
 * each key's row of a table result. Clear readies the object for the next session.
 */
#include "reports/SessionKeys.h"

#include "model/Session.h"
#include "reports/TableResult.h"

namespace qfo {

void TSessionKeys::Add(const void* key, std::uint64_t bytes) {
    const auto next = static_cast<std::uint32_t>(entries_.size());
    std::uint32_t at = next;
    // Up to WalkLimit entries a linear search finds the key. From the seventeenth key on, index_
    // is used; it is filled with every earlier entry the first time it is needed.
    if (entries_.size() < WalkLimit) {
        for (std::uint32_t i = 0; i < next; ++i)
            if (entries_[i].Key == key) {
                at = i;
                break;
            }
    } else {
        if (index_.Size() == 0)
            for (std::uint32_t i = 0; i < next; ++i)
                index_.FindOrAdd(entries_[i].Key, i);
        at = index_.FindOrAdd(key, next);
    }
    if (at == next)
        entries_.push_back({key, 0});
    entries_[at].Bytes += bytes;
}

void TSessionKeys::Clear() {
    entries_.clear();
    // The index is reset only when it was built, so small sessions skip that work.
    if (index_.Size() != 0)
        index_ = {};
}

void TSessionKeys::CountInto(TTableResult& result, TSessionItem& session, bool bounce) const {
    // The bounce counts only when the caller asks for it and the session is one.
    const bool isBounce = bounce && IsBounce(session);
    for (const TEntry& entry : entries_)
        result.Count(entry.Key, Megabytes(entry.Bytes), isBounce, session.GoalFlags);
}

} // namespace qfo
