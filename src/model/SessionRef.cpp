/*
 * Maps session addresses to 32-bit reference numbers and back. Register gives each run of sessions
 * a range of 256-session chunks, first-fit from a free list or else from the end, and fills the
 * chunk table that SessionOf reads without locking; Unregister returns the chunks and merges
 * neighbouring free ranges. RefOf goes the other way by finding the run whose start is at or below
 * an address. All three share one process-wide state behind one mutex.
 */
#include "model/SessionRef.h"

#include "model/Session.h"

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace qfo {

namespace {

// A registered run: its session count and the chunk range it holds.
struct TRun {
    std::size_t Count = 0;
    std::uint32_t FirstChunk = 0;
    std::uint32_t ChunkCount = 0;
};

// The registered runs by address, and the chunk numbers that runs gave back (first chunk -> count), which
// later runs take first so that the table stays as short as the sessions alive need.
struct TDirectoryState {
    std::mutex Lock;
    std::map<const TSessionItem*, TRun> Runs;
    std::map<std::uint32_t, std::uint32_t> FreeChunks;
    // Starts at 1, so chunk 0, and with it reference 0, is never handed out.
    std::uint32_t NextChunk = 1;
};

// Never destroyed: a model still held at exit (a program's global one) gives its sessions back while the
// statics go, after a directory made on first use would be gone.
TDirectoryState& State() {
    // Allocated on the first call and never deleted.
    static TDirectoryState& state = *new TDirectoryState;
    return state;
}

std::uint32_t TakeChunks(TDirectoryState& state, std::uint32_t count) {
    // First fit over free ranges in chunk order; for example, free {5:10} with count 4 returns 5
    // and leaves {9:6}.
    for (auto free = state.FreeChunks.begin(); free != state.FreeChunks.end(); ++free) {
        if (free->second < count)
            continue;
        const std::uint32_t first = free->first;
        if (free->second > count)
            state.FreeChunks.emplace(first + count, free->second - count);
        state.FreeChunks.erase(free);
        return first;
    }
    // Comparing count against the remaining room, rather than adding it to NextChunk, avoids
    // 32-bit overflow.
    if (count > TSessionDirectory::Chunks - state.NextChunk)
        throw std::length_error("too many sessions for their 32-bit references");
    const std::uint32_t first = state.NextChunk;
    state.NextChunk += count;
    return first;
}

void GiveChunks(TDirectoryState& state, std::uint32_t first, std::uint32_t count) {
    // Merges with the free range that starts right after and the one that ends right before; for
    // example, free {3:2, 10:4} and giving back chunks 5 to 9 leave one range {3:11}.
    auto next = state.FreeChunks.lower_bound(first);
    if (next != state.FreeChunks.end() && next->first == first + count) {
        count += next->second;
        next = state.FreeChunks.erase(next);
    }
    if (next != state.FreeChunks.begin()) {
        const auto before = std::prev(next);
        if (before->first + before->second == first) {
            first = before->first;
            count += before->second;
            state.FreeChunks.erase(before);
        }
    }
    // A range that reaches the end shrinks NextChunk instead of staying on the free list, so the
    // end of the table follows the highest live chunk.
    if (first + count == state.NextChunk)
        state.NextChunk = first;
    else
        state.FreeChunks.emplace(first, count);
}

} // namespace

std::uint32_t TSessionDirectory::Register(TSessionItem* first, std::size_t count) {
    if (count == 0)
        throw std::logic_error("a run of sessions holds at least one");
    // Bounds count so that the chunk count below fits in 32 bits.
    if (count > std::size_t{Chunks} * ChunkSessions)
        throw std::length_error("too many sessions for their 32-bit references");
    // Rounds up: 600 sessions take 3 chunks.
    const auto chunks = static_cast<std::uint32_t>((count + ChunkSessions - 1) / ChunkSessions);
    TDirectoryState& state = State();
    const std::lock_guard lock(state.Lock);
    const std::uint32_t firstChunk = TakeChunks(state, chunks);
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint32_t chunk = firstChunk + i;
        // The chunk's high 12 bits pick a page and its low 12 bits pick an entry; pages are made
        // on first use and never freed.
        std::byte**& page = pages_[chunk >> PageBits];
        if (!page)
            page = std::make_unique<std::byte*[]>(PageChunks).release();
        // The entry for chunk i is the run's session i*256, so reference firstChunk*256 + k lands
        // on session k.
        page[chunk & (PageChunks - 1)] = reinterpret_cast<std::byte*>(first + std::size_t{i} * ChunkSessions);
    }
    state.Runs[first] = {count, firstChunk, chunks};
    return firstChunk << ChunkBits;
}

void TSessionDirectory::Unregister(TSessionItem* first) {
    TDirectoryState& state = State();
    const std::lock_guard lock(state.Lock);
    const auto run = state.Runs.find(first);
    if (run == state.Runs.end())
        throw std::logic_error("the sessions were not registered");
    GiveChunks(state, run->second.FirstChunk, run->second.ChunkCount);
    state.Runs.erase(run);
}

std::uint32_t TSessionDirectory::RefOf(const TSessionItem* session) {
    if (!session)
        return 0;
    TDirectoryState& state = State();
    const std::lock_guard lock(state.Lock);
    // upper_bound and one step back find the run starting at or below the address. Example: a run
    // of 600 with firstChunk 7; session first+300 has index 300 and reference 2092, which
    // SessionOf reads as chunk 8's entry (first+256) plus 44.
    const auto after = state.Runs.upper_bound(session);
    if (after != state.Runs.begin()) {
        const auto& [first, run] = *std::prev(after);
        const auto index =
            (reinterpret_cast<std::uintptr_t>(session) - reinterpret_cast<std::uintptr_t>(first)) /
            sizeof(TSessionItem);
        // An address past its run's end, or before every run, falls through to the throw.
        if (index < run.Count)
            return (run.FirstChunk << ChunkBits) + static_cast<std::uint32_t>(index);
    }
    throw std::logic_error("a session that no store or heap block holds has no reference");
}

} // namespace qfo
