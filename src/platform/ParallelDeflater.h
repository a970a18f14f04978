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
    // The same for bytes whose CRC-32 is already known: they are not summed again.
    void WriteSummed(const char* data, std::size_t size, std::uint32_t crc32);
    // Compresses the rest and ends the stream; raises like Write. Nothing may be written afterwards.
    void Finish();

    // Of everything written so far.
    std::uint32_t Crc32() const { return crc32_; }
    // Of everything written so far that has been handed on.
    std::uint64_t InputSize() const { return inputSize_; }
    std::uint64_t OutputSize() const { return outputSize_; }
    // The compressed size of each chunk handed on; every chunk but the last holds ChunkSize() bytes.
    const std::vector<std::uint32_t>& CompressedChunkSizes() const { return compressedChunkSizes_; }
    std::size_t ChunkSize() const { return chunkSize_; }

private:
    struct TChunk;
    class TDeflateStream;

    // The calling thread's own stream, whose level buffer stays in its core's cache from chunk to chunk.
    static TDeflateStream& ThreadStream(int level);
    void Append(const char* data, std::size_t size);
    void Submit(bool last);
    // Waits for the oldest chunk in flight and hands its result on.
    void HandOnOldest();
    std::unique_ptr<TChunk> TakeSpare();

    const int level_;
    const unsigned threadCount_;
    const TOutput output_;
    const std::size_t chunkSize_;

    // The chunk being filled, the chunks in flight oldest first, used ones.
    std::unique_ptr<TChunk> filling_;
    std::deque<std::unique_ptr<TChunk>> inFlight_;
    std::vector<std::unique_ptr<TChunk>> spare_;
    std::uint32_t crc32_ = 0;
    std::uint64_t inputSize_ = 0;
    std::uint64_t outputSize_ = 0;
    std::vector<std::uint32_t> compressedChunkSizes_;
};

} // namespace qfo
