#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

// Compresses one stream into raw deflate data, a few chunks side by side as background tasks of the shared
// pool (platform/Tasks.h). The input is cut into chunks; each is
// deflated on its own and flushed to a byte boundary, so the chunks' results, handed on in order, form one
// deflate stream, and each chunk can also be inflated alone from where it starts. At most a few chunks are
// in flight.
class TParallelDeflater {
public:
    using TOutput = std::function<void(const char* data, std::size_t size)>;
    static constexpr std::size_t DefaultChunkSize = std::size_t{1} << 20;

    // Level 1 (fastest) to 3 (smallest; higher levels are 3); `threads` chunks are compressed side by side,
    // and with 0 everything is compressed on the calling thread.
    // `output` receives the compressed bytes in order, on the calling thread.
    TParallelDeflater(int level, unsigned threads, TOutput output, std::size_t chunkSize = DefaultChunkSize);
    // Drops what was not finished.
    ~TParallelDeflater();
    TParallelDeflater(const TParallelDeflater&) = delete;
    TParallelDeflater& operator=(const TParallelDeflater&) = delete;

    // Raises what `output` raises, or std::runtime_error when compressing fails.
    void Write(const char* data, std::size_t size);
    // Compresses the rest and ends the stream; raises like Write. Nothing may be written afterwards.
    void Finish();

    // Of everything written so far that has been handed on.
    std::uint32_t Crc32() const { return FCrc32; }
    std::uint64_t InputSize() const { return FInputSize; }
    std::uint64_t OutputSize() const { return FOutputSize; }
    // The compressed size of each chunk handed on; every chunk but the last holds ChunkSize() bytes.
    const std::vector<std::uint32_t>& CompressedChunkSizes() const { return FCompressedChunkSizes; }
    std::size_t ChunkSize() const { return FChunkSize; }

private:
    struct TChunk;
    class TDeflateStream;

    // The calling thread's own stream, whose level buffer stays in its core's cache from chunk to chunk.
    static TDeflateStream& ThreadStream(int level);
    void Submit(bool last);
    // Waits for the oldest chunk in flight and hands its result on.
    void HandOnOldest();
    std::unique_ptr<TChunk> TakeSpare();

    const int FLevel;
    const unsigned FThreadCount;
    const TOutput FOutput;
    const std::size_t FChunkSize;

    // The chunk being filled, the chunks in flight oldest first, used ones.
    std::unique_ptr<TChunk> FFilling;
    std::deque<std::unique_ptr<TChunk>> FInFlight;
    std::vector<std::unique_ptr<TChunk>> FSpare;
    std::uint32_t FCrc32 = 0;
    std::uint64_t FInputSize = 0;
    std::uint64_t FOutputSize = 0;
    std::vector<std::uint32_t> FCompressedChunkSizes;
};

} // namespace qfo
