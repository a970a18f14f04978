#pragma once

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
// of the shared pool (platform/Tasks.h), and hands the data out in order. At most a few chunks are held
// unpacked.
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
    bool AtEnd() const { return current_ == chunks_.size(); }
    // Of the chunks handed out whole.
    std::uint32_t Crc32() const { return crc32_; }

private:
    // Holds the chunk whose index has its place in the slots, inflated or on its way.
    struct TSlot {
        std::unique_ptr<inflate_state> State;
        std::string Input;
        std::string Data;
        std::uint32_t Crc32 = 0;
        TTask Inflating; // last: ends before what it fills
    };

    // Starts inflating the chunk into its slot, if there is such a chunk.
    void Start(std::size_t chunk);
    void Inflate(std::size_t chunk);
    TSlot& SlotOf(std::size_t chunk) { return slots_[chunk % slots_.size()]; }

    const TFileByteSource& file_;
    const std::vector<TChunk> chunks_;
    std::uint32_t crc32_ = 0;
    std::size_t current_ = 0; // the chunk being handed out
    std::size_t currentAt_ = 0;
    std::exception_ptr failure_; // of the chunk that the data reached
    std::vector<TSlot> slots_;
};

} // namespace qfo
