#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace qfo {

class TCsUriStemItem;
struct TTableRow;

// The paths that a paths report cuts from the sessions (their first or last stems), each kept once as a run
// of stems ended by nil in a block of its own store: a few words a path instead of a path object each. A
// run's first slot identifies the path; runs never move.
class TCutPaths {
public:
    using TRun = const TCsUriStemItem* const*;

    TCutPaths();

    // The run of the sequence, stored when new. Several threads may call it at once: each keeps the runs it
    // has found, and only a sequence new to the thread takes the store's lock.
    TRun FindOrAdd(std::span<TCsUriStemItem* const> stems);
    // Ends the counting: the runs that the rows count move into one block of their exact size (the rows'
    // keys follow them), and the index that finds runs goes.
    void EndCounting(std::span<TTableRow> rows);

    // The stems of a run.
    static std::span<const TCsUriStemItem* const> StemsOf(TRun run);

private:
    static constexpr std::size_t MaxBlockSlots = 65536;

    struct TSlot {
        TRun Run = nullptr;
        std::uint64_t Hash = 0;
    };
    // An open-addressing table of runs by the hash of their stems, at most half full.
    struct TIndex {
        std::vector<TSlot> Slots;
        std::size_t Count = 0;
        TRun Find(std::span<TCsUriStemItem* const> stems, std::uint64_t hash) const;
        void Add(TRun run, std::uint64_t hash);
    };
    // What one thread has already looked up in the store that it last counted for.
    struct TThreadIndex {
        std::uint64_t Store = 0;
        TIndex Index;
    };

    static std::uint64_t HashOf(std::span<const TCsUriStemItem* const> stems);
    TRun FindOrAddShared(std::span<TCsUriStemItem* const> stems, std::uint64_t hash);

    std::vector<std::unique_ptr<const TCsUriStemItem*[]>> blocks_;
    std::size_t capacity_ = 32; // slots of the last block
    std::size_t used_ = 32;     // of them taken: none yet
    TIndex index_;
    std::mutex mutex_; // guards the index and the blocks while counting
    // Tells this store from every other, also one made later at the same address.
    const std::uint64_t serial_;
};

} // namespace qfo
