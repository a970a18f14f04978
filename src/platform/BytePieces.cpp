#include "platform/BytePieces.h"

namespace qfo {

std::shared_ptr<TBytePiece> TBytePiecePool::Take(std::size_t room) {
    std::shared_ptr<TPooled>* free = nullptr;
    for (std::shared_ptr<TPooled>& pooled : pieces_) {
        // Acquired: the last holder is done with the bytes before they are filled again.
        if (pooled->Held.load(std::memory_order_acquire))
            continue;
        free = &pooled;
        if (pooled->Piece.Room >= room)
            break;
    }
    if (free == nullptr)
        free = &pieces_.emplace_back(std::make_shared<TPooled>());
    TBytePiece& piece = (*free)->Piece;
    if (piece.Room < room) {
        piece.Bytes.reset();
        piece.Bytes.reset(new char[room]);
        piece.Room = room;
    }
    piece.Size = 0;
    (*free)->Held.store(true, std::memory_order_relaxed);
    // The holders share the pooled piece itself, so a piece still held when the pool goes stays whole.
    return std::shared_ptr<TBytePiece>(
        &piece, [pooled = *free](TBytePiece*) { pooled->Held.store(false, std::memory_order_release); });
}

} // namespace qfo
