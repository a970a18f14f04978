#pragma once

// 32-bit references from hits to their sessions.
//
// Every hit refers to a session of each set; as two pointers they took 16 of a hit's 56 bytes. Sessions
// live in runs side by side (a session store's block, or one session of its own on the heap), and the
// directory gives each run consecutive reference numbers when it is registered: the numbers come in chunks
// of 256, and a table entry per chunk turns a number back into an address. A load's million sessions thus
// take a few thousand table entries instead of a pointer each.

#include <cstddef>
#include <cstdint>

namespace qfo {

class TSessionItem;

class TSessionDirectory {
public:
    static constexpr int ChunkBits = 8;
    static constexpr int PageBits = 12;
    static constexpr std::uint32_t ChunkSessions = std::uint32_t{1} << ChunkBits;
    static constexpr std::uint32_t PageChunks = std::uint32_t{1} << PageBits;
    // Chunk 0 is never given out, so that reference 0 is no session.
    static constexpr std::uint32_t Chunks = std::uint32_t{1} << (32 - ChunkBits);
    // sizeof(TSessionItem), which references are read without (Session.h checks it).
    static constexpr std::size_t SessionBytes = 80;

    // Gives count sessions side by side from first on the reference numbers from the one returned; throws
    // std::length_error when the numbers run out. Registering and giving back may run on any thread.
    static std::uint32_t Register(TSessionItem* first, std::size_t count);
    // Gives back the numbers of the run that Register started at first.
    static void Unregister(TSessionItem* first);
    // 0 for nullptr; throws std::logic_error for a session in no registered run.
    static std::uint32_t RefOf(const TSessionItem* session);
    // No lock: a reference is only read once its run is registered, and its table entry never moves.
    static TSessionItem* SessionOf(std::uint32_t ref) {
        if (ref == 0)
            return nullptr;
        const std::uint32_t chunk = ref >> ChunkBits;
        std::byte* const first = pages_[chunk >> PageBits][chunk & (PageChunks - 1)];
        return reinterpret_cast<TSessionItem*>(first + (ref & (ChunkSessions - 1)) * SessionBytes);
    }

private:
    // Pages of chunk entries (the address of the chunk's first session), made as the numbers reach them and
    // kept for the process's life.
    static inline std::byte** pages_[Chunks / PageChunks] = {};
};

// Behaves like TSessionItem*: converts to it, dereferences with ->, compares with pointers and other
// references. Zeroed memory is the null reference.
class TSessionRef {
public:
    TSessionRef() = default;
    TSessionRef(TSessionItem* session)
        : ref_(TSessionDirectory::RefOf(session)) {}
    TSessionRef& operator=(TSessionItem* session) {
        ref_ = TSessionDirectory::RefOf(session);
        return *this;
    }

    TSessionItem* Get() const { return TSessionDirectory::SessionOf(ref_); }
    operator TSessionItem*() const { return Get(); }
    TSessionItem* operator->() const { return Get(); }
    // The session offset places after this one in the same run, found without asking the directory.
    TSessionRef Advanced(std::size_t offset) const {
        TSessionRef moved;
        moved.ref_ = ref_ + static_cast<std::uint32_t>(offset);
        return moved;
    }

    friend bool operator==(TSessionRef a, TSessionRef b) { return a.ref_ == b.ref_; }
    friend bool operator==(TSessionRef a, TSessionItem* b) { return a.Get() == b; }

private:
    std::uint32_t ref_ = 0;
};

} // namespace qfo
