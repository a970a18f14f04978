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

    // The run of the sequence, stored when new. Several threads may call it at once.
    TRun FindOrAdd(std::span<TCsUriStemItem* const> stems);
    // Ends the counting: the runs that the rows count move into one block of their exact size (the rows'
    // keys follow them), and the index that finds runs goes.
    void EndCounting(std::vector<TTableRow>& rows);

    // The stems of a run.
    static std::span<const TCsUriStemItem* const> StemsOf(TRun run);

private:
    static constexpr std::size_t MaxBlockSlots = 65536;

    static std::uint64_t HashOf(std::span<const TCsUriStemItem* const> stems);
    void Grow();

    std::vector<std::unique_ptr<const TCsUriStemItem*[]>> blocks_;
    std::size_t capacity_ = 32; // slots of the last block
    std::size_t used_ = 32;     // of them taken: none yet
    struct TSlot {
        TRun Run = nullptr;
        std::uint64_t Hash = 0;
    };
    std::vector<TSlot> slots_; // open addressing, at most half full
    std::size_t count_ = 0;
    std::mutex mutex_; // guards the index and the blocks while counting
};

} // namespace qfo
