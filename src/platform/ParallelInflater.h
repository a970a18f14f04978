#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qfo {

class TFileByteSource;

// Inflates deflate data that was cut into chunks which each inflate alone, several chunks at once on a few
// worker threads, and hands the data out in order. At most a few chunks are held unpacked.
class TParallelInflater {
public:
    struct TChunk {
        std::uint64_t Offset = 0; // in the file
        std::uint32_t CompressedSize = 0;
        std::uint32_t Size = 0;
        bool Last = false; // ends the deflate stream
    };

    // The file must outlive the inflater.
    TParallelInflater(const TFileByteSource& file, std::vector<TChunk> chunks, unsigned threads);
    // Stops the workers.
    ~TParallelInflater();
    TParallelInflater(const TParallelInflater&) = delete;
    TParallelInflater& operator=(const TParallelInflater&) = delete;

    // Up to `size` bytes of the data; 0 after the last chunk. A chunk that does not inflate to exactly its
    // size raises std::runtime_error when the data reaches it; the chunks before it were handed out whole.
    std::size_t Read(char* dest, std::size_t size);
    bool AtEnd() const { return FCurrent == FChunks.size(); }
    // Of the chunks handed out whole.
    std::uint32_t Crc32() const { return FCrc32; }

private:
    struct TSlot {
        std::size_t Chunk = SIZE_MAX; // the chunk this slot holds once Done
        bool Done = false;
        std::string Data;
        std::uint32_t Crc32 = 0;
        std::string Error;
    };

    void RunWorker();
    TSlot& SlotOf(std::size_t chunk) { return FSlots[chunk % FSlots.size()]; }

    const TFileByteSource& FFile;
    const std::vector<TChunk> FChunks;
    std::uint32_t FCrc32 = 0;
    std::size_t FCurrent = 0; // the chunk being handed out
    std::size_t FCurrentAt = 0;

    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<TSlot> FSlots;
    std::size_t FNextToInflate = 0;
    bool FStopping = false;
    std::vector<std::thread> FWorkers;
};

} // namespace qfo
