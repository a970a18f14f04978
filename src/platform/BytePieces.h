#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace qfo {

// Bytes of a stream handed out a piece at a time, each piece kept for as long as someone holds it, so that a
// reader can keep the parts it needs where they are instead of copying them out.
struct TBytePiece {
    std::unique_ptr<char[]> Bytes; // left uninitialized: whoever takes a piece fills it
    std::size_t Room = 0;
    std::size_t Size = 0; // the bytes filled
};

// Some bytes of a piece, with the piece held.
struct TPieceView {
    std::shared_ptr<const TBytePiece> Piece;
    const char* Data = nullptr;
    std::size_t Size = 0;
};

// Pieces to fill, reused once nobody holds them: their pages are touched already. Used by one thread at a
// time; the holders may drop their pieces on any thread, and a piece still held outlives the pool.
class TBytePiecePool {
public:
    // A piece of at least `room` bytes that nobody holds, its size 0.
    std::shared_ptr<TBytePiece> Take(std::size_t room);

private:
    struct TPooled {
        TBytePiece Piece;
        // Set while a piece handed out is held; cleared, with a release, when its last holder drops it.
        std::atomic<bool> Held = false;
    };
    std::vector<std::shared_ptr<TPooled>> pieces_;
};

} // namespace qfo
