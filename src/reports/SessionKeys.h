#pragma once

#include "reports/PositionIndex.h"

#include <cstdint>
#include <vector>

namespace qfo {

class TSessionItem;
class TTableResult;

// The keys that the hits of one session give (its queries, its files...), each once with the bytes of the
// hits that gave it, in the order of first appearance: a session counts once in each key's row however
// many of its hits share the key.
class TSessionKeys {
public:
    struct TEntry {
        const void* Key = nullptr;
        std::uint64_t Bytes = 0;
    };

    void Add(const void* key, std::uint64_t bytes);
    void Clear();
    const std::vector<TEntry>& Entries() const { return entries_; }

    // Counts the session once in the row of each key with the bytes of its hits; bounce: whether the row
    // counts the session's bounce.
    void CountInto(TTableResult& result, TSessionItem& session, bool bounce) const;

private:
    // Few keys are found by a walk; a session of many keys builds an index.
    static constexpr std::size_t WalkLimit = 16;

    std::vector<TEntry> entries_;
    TIdentityIndex index_;
};

} // namespace qfo
