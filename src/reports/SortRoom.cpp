#include "reports/SortRoom.h"

#include "platform/FreeMemory.h"

#include <array>
#include <bit>
#include <mutex>

namespace qfo {
namespace {

// Below this the heap's own free lists keep the room.
constexpr std::size_t LargeBytes = std::size_t{1} << 21;
// At most this much room stays kept: the arrays of two sorts of a few million rows.
constexpr std::size_t KeptLimit = std::size_t{1} << 29;

struct TKeptRoom {
    void* Room = nullptr;
    std::size_t Bytes = 0;
};

// Room is kept in whole powers of two, so that the arrays of one sort fit those of the next of a similar
// size; only the part written is ever resident.
std::size_t RoomBytes(std::size_t bytes) {
    return std::bit_ceil(bytes);
}

class TKeptRooms {
public:
    void* Take(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        for (TKeptRoom& kept : rooms_)
            if (kept.Room && kept.Bytes == bytes) {
                keptBytes_ -= bytes;
                return std::exchange(kept.Room, nullptr);
            }
        return nullptr;
    }

    bool Keep(void* room, std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        if (keptBytes_ + bytes > KeptLimit)
            return false;
        for (TKeptRoom& kept : rooms_)
            if (!kept.Room) {
                kept = {room, bytes};
                keptBytes_ += bytes;
                return true;
            }
        return false;
    }

    void FreeAll() {
        const std::lock_guard lock(mutex_);
        for (TKeptRoom& kept : rooms_)
            if (kept.Room)
                FreeLarge(std::exchange(kept.Room, nullptr), kept.Bytes);
        keptBytes_ = 0;
    }

private:
    std::mutex mutex_;
    std::array<TKeptRoom, 32> rooms_;
    std::size_t keptBytes_ = 0;
};

TKeptRooms& KeptRooms() {
    // Never destroyed: sorts aside may still give room back while the program ends.
    static auto* rooms = new TKeptRooms;
    return *rooms;
}

} // namespace

void* TakeSortRoom(std::size_t bytes) {
    if (bytes < LargeBytes)
        return ::operator new(bytes);
    const std::size_t roomBytes = RoomBytes(bytes);
    if (void* kept = KeptRooms().Take(roomBytes))
        return kept;
    return AllocateLarge(roomBytes);
}

void GiveBackSortRoom(void* room, std::size_t bytes) noexcept {
    if (!room)
        return;
    if (bytes < LargeBytes) {
        ::operator delete(room);
        return;
    }
    const std::size_t roomBytes = RoomBytes(bytes);
    if (!KeptRooms().Keep(room, roomBytes))
        FreeLarge(room, roomBytes);
}

void FreeKeptSortRoom() noexcept {
    KeptRooms().FreeAll();
}

} // namespace qfo
