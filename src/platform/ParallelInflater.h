#pragma once

#include "platform/BytePieces.h"
#include "platform/Tasks.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

struct inflate_state;

namespace qfo {

class TFileByteSource;

// Inflates deflate data that was cut into chunks which each inflate alone, several chunks at once as tasks
// of the shared pool (platform/Tasks.h), and hands the data out in order, copied or as the chunks held. At
// most a few chunks are held unpacked besides those the caller holds.
class TParallelInflater {
public:
    struct TChunk {
        std::uint64_t Offset = 0; // in the file
        std::uint32_t CompressedSize = 0;
        std::uint32_t Size = 0;
        bool Last = false; // ends the deflate stream
    };

    // The file must outlive the inflater; `threads` chunks are inflated side by side.
    TParallelInflater(const TFileByteSource& file, std::vector<TChunk> chunks, unsigned threads);
    // Drops what was not inflated yet.
    ~TParallelInflater();
    TParallelInflater(const TParallelInflater&) = delete;
    TParallelInflater& operator=(const TParallelInflater&) = delete;

    // Up to `size` bytes of the data; 0 after the last chunk. A chunk that does not inflate to exactly its
    // size raises std::runtime_error when the data reaches it; the chunks before it were handed out whole.
    std::size_t Read(char* dest, std::size_t size);
    // The rest of the chunk being handed out, held rather than copied; empty after the last chunk. Raises as
    // Read does.
    TPieceView ReadChunk();
    bool AtEnd() const { return current_ == chunks_.size(); }
    // Of the chunks handed out whole.
    std::uint32_t Crc32() const { return crc32_; }

private:
    // Holds the chunk whose index has its place in the slots, inflated or on its way.
    struct TSlot {
        std::unique_ptr<inflate_state> State;
        std::string Input;
        std::shared_ptr<TBytePiece> Data; // a piece handed out stays its holders' and the slot takes another
        std::uint32_t Crc32 = 0;
        TTask Inflating; // last: ends before what it fills
    };

    // Starts inflating the chunk into its slot, if there is such a chunk.
    void Start(std::size_t chunk);
    void Inflate(std::size_t chunk);
    // Waits for the chunk being handed out; raises when it failed.
    TSlot& WaitForCurrent();
    // The chunk being handed out is used up: its slot goes to the chunk after.
    void NextChunk(TSlot& slot);
    TSlot& SlotOf(std::size_t chunk) { return slots_[chunk % slots_.size()]; }

    const TFileByteSource& file_;
    const std::vector<TChunk> chunks_;
    std::uint32_t crc32_ = 0;
    std::size_t current_ = 0; // the chunk being handed out
    std::size_t currentAt_ = 0;
    std::exception_ptr failure_; // of the chunk that the data reached
    TBytePiecePool pieces_;
    std::vector<TSlot> slots_;
};

} // namespace qfo
