#include "platform/BytePieces.h"

#include <atomic>

namespace qfo {

std::shared_ptr<TBytePiece> TBytePiecePool::Take(std::size_t room) {
    std::shared_ptr<TBytePiece>* free = nullptr;
    for (std::shared_ptr<TBytePiece>& piece : pieces_) {
        if (piece.use_count() != 1)
            continue;
        free = &piece;
        if (piece->Room >= room)
            break;
    }
    if (free == nullptr)
        free = &pieces_.emplace_back(std::make_shared<TBytePiece>());
    // The holder that dropped the piece last is done with its bytes before they are filled again.
    std::atomic_thread_fence(std::memory_order_acquire);
    TBytePiece& piece = **free;
    if (piece.Room < room) {
        piece.Bytes.reset();
        piece.Bytes.reset(new char[room]);
        piece.Room = room;
    }
    piece.Size = 0;
    return *free;
}

} // namespace qfo
