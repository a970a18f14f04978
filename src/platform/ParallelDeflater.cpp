#include "platform/ParallelDeflater.h"

#include "platform/ThreadPriority.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <zlib.h>

namespace qfo {

namespace {

constexpr int RawDeflateWindowBits = -15;
constexpr int DefaultMemLevel = 8;

[[noreturn]] void CompressionFailed() {
    throw std::runtime_error("Cannot compress data");
}

} // namespace

struct TParallelDeflater::TChunk {
    std::string Input;
    std::string Output;
    std::uint32_t Crc32 = 0;
    bool Last = false;
    bool Done = false;
    std::string Error;
};

class TParallelDeflater::TDeflateStream {
public:
    explicit TDeflateStream(int level) {
        if (deflateInit2(&FStream, level, Z_DEFLATED, RawDeflateWindowBits, DefaultMemLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            CompressionFailed();
    }
    ~TDeflateStream() { deflateEnd(&FStream); }
    TDeflateStream(const TDeflateStream&) = delete;
    TDeflateStream& operator=(const TDeflateStream&) = delete;

    void Compress(TChunk& chunk) {
        chunk.Crc32 = static_cast<std::uint32_t>(
            crc32_z(0, reinterpret_cast<const Bytef*>(chunk.Input.data()), chunk.Input.size()));
        if (deflateReset(&FStream) != Z_OK)
            CompressionFailed();
        // The bound leaves out the flush marker; the loop grows the output when that does not fit.
        chunk.Output.resize(deflateBound(&FStream, static_cast<uLong>(chunk.Input.size())) + 16);
        FStream.next_in = reinterpret_cast<Bytef*>(chunk.Input.data());
        FStream.avail_in = static_cast<uInt>(chunk.Input.size());
        const int flush = chunk.Last ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t produced = 0;
        for (;;) {
            FStream.next_out = reinterpret_cast<Bytef*>(chunk.Output.data() + produced);
            FStream.avail_out = static_cast<uInt>(chunk.Output.size() - produced);
            const int result = deflate(&FStream, flush);
            produced = chunk.Output.size() - FStream.avail_out;
            if (result == Z_STREAM_ERROR)
                CompressionFailed();
            const bool complete = chunk.Last ? result == Z_STREAM_END : FStream.avail_out > 0;
            if (complete)
                break;
            if (FStream.avail_out == 0)
                chunk.Output.resize(chunk.Output.size() * 2);
        }
        chunk.Output.resize(produced);
    }

private:
    z_stream FStream{};
};

TParallelDeflater::TParallelDeflater(int level, unsigned threads, TOutput output, std::size_t chunkSize)
    : FLevel(level)
    , FThreadCount(threads)
    , FOutput(std::move(output))
    , FChunkSize(std::clamp<std::size_t>(chunkSize, 1, UINT_MAX / 2)) {}

TParallelDeflater::~TParallelDeflater() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FQueued.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
}

std::unique_ptr<TParallelDeflater::TChunk> TParallelDeflater::TakeSpare() {
    if (FSpare.empty())
        return std::make_unique<TChunk>();
    std::unique_ptr<TChunk> chunk = std::move(FSpare.back());
    FSpare.pop_back();
    return chunk;
}

void TParallelDeflater::Write(const char* data, std::size_t size) {
    while (size > 0) {
        if (FFilling == nullptr)
            FFilling = TakeSpare();
        const std::size_t take = std::min(size, FChunkSize - FFilling->Input.size());
        FFilling->Input.append(data, take);
        data += take;
        size -= take;
        if (FFilling->Input.size() == FChunkSize)
            Submit(false);
    }
}

void TParallelDeflater::Finish() {
    if (FFilling == nullptr)
        FFilling = TakeSpare();
    Submit(true);
    while (!FInFlight.empty())
        HandOnOldest();
}

void TParallelDeflater::Submit(bool last) {
    std::unique_ptr<TChunk> chunk = std::move(FFilling);
    chunk->Last = last;
    chunk->Done = false;
    // A stream of one chunk is not worth a thread.
    if (FThreadCount == 0 || (last && FInFlight.empty())) {
        if (FOwnStream == nullptr)
            FOwnStream = std::make_unique<TDeflateStream>(FLevel);
        FOwnStream->Compress(*chunk);
        chunk->Done = true;
        FInFlight.push_back(std::move(chunk));
        HandOnOldest();
        return;
    }
    StartWorkers();
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(chunk.get());
    }
    FInFlight.push_back(std::move(chunk));
    FQueued.notify_one();
    // Each worker has one chunk ahead of it; beyond that the caller waits.
    while (FInFlight.size() > 2 * FThreadCount)
        HandOnOldest();
}

void TParallelDeflater::StartWorkers() {
    while (FWorkers.size() < FThreadCount)
        FWorkers.emplace_back(&TParallelDeflater::RunWorker, this);
}

void TParallelDeflater::RunWorker() {
    // The threads that read and parse logs come first.
    LowerCurrentThreadPriority();
    std::unique_ptr<TDeflateStream> stream;
    std::unique_lock lock(FLock);
    for (;;) {
        FQueued.wait(lock, [&] { return FStopping || !FQueue.empty(); });
        if (FStopping)
            return;
        TChunk* chunk = FQueue.front();
        FQueue.pop_front();
        lock.unlock();
        try {
            if (stream == nullptr)
                stream = std::make_unique<TDeflateStream>(FLevel);
            stream->Compress(*chunk);
        } catch (const std::exception& error) {
            chunk->Error = error.what();
        }
        lock.lock();
        chunk->Done = true;
        FDone.notify_all();
    }
}

void TParallelDeflater::HandOnOldest() {
    std::unique_ptr<TChunk> chunk = std::move(FInFlight.front());
    FInFlight.pop_front();
    {
        std::unique_lock lock(FLock);
        FDone.wait(lock, [&] { return chunk->Done; });
    }
    if (!chunk->Error.empty())
        throw std::runtime_error(chunk->Error);
    FOutput(chunk->Output.data(), chunk->Output.size());
    FCrc32 = static_cast<std::uint32_t>(
        crc32_combine(FCrc32, chunk->Crc32, static_cast<z_off_t>(chunk->Input.size())));
    FInputSize += chunk->Input.size();
    FOutputSize += chunk->Output.size();
    FCompressedChunkSizes.push_back(static_cast<std::uint32_t>(chunk->Output.size()));
    chunk->Input.clear();
    chunk->Output.clear();
    FSpare.push_back(std::move(chunk));
}

} // namespace qfo
