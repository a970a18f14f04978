#include "platform/ParallelDeflater.h"

#include "platform/Tasks.h"

#include <algorithm>
#include <climits>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace qfo {

namespace {

[[noreturn]] void CompressionFailed() {
    throw std::runtime_error("Cannot compress data");
}

} // namespace

// One chunk at a time through the fast deflater of ISA-L, a stream of its own each: the chunk ends on a byte
// boundary, and only the last one closes the stream.
class TParallelDeflater::TDeflateStream {
public:
    explicit TDeflateStream(int level)
        : level_(LevelOf(level))
        , levelBuffer_(LevelBufferSize(level_)) {}

    static std::uint32_t LevelOf(int level) {
        return static_cast<std::uint32_t>(std::clamp(level, 1, ISAL_DEF_MAX_LEVEL));
    }
    std::uint32_t Level() const { return level_; }

    void Compress(TChunk& chunk);

private:
    static std::size_t LevelBufferSize(std::uint32_t level) {
        switch (level) {
        case 1:
            return ISAL_DEF_LVL1_DEFAULT;
        case 2:
            return ISAL_DEF_LVL2_DEFAULT;
        default:
            return ISAL_DEF_LVL3_DEFAULT;
        }
    }

    const std::uint32_t level_;
    std::vector<std::uint8_t> levelBuffer_;
};

struct TParallelDeflater::TChunk {
    std::string Input;
    // Room the deflater writes into, kept from one use to the next and never cleared: a string's resize
    // would zero the whole room for every chunk, about eight times the bytes the deflater then writes.
    std::unique_ptr<char[]> Output;
    std::size_t OutputRoom = 0;
    std::size_t OutputSize = 0;
    bool Last = false;
    TTask Deflating;
};

void TParallelDeflater::TDeflateStream::Compress(TChunk& chunk) {
    // Room for the data stored as it is, with block headers; grown when even that does not fit.
    std::size_t room = chunk.Input.size() + chunk.Input.size() / 64 + 1024;
    for (;;) {
        if (chunk.OutputRoom < room) {
            chunk.Output = std::make_unique_for_overwrite<char[]>(room);
            chunk.OutputRoom = room;
        }
        isal_zstream stream;
        isal_deflate_stateless_init(&stream);
        stream.level = level_;
        stream.level_buf = levelBuffer_.data();
        stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer_.size());
        stream.gzip_flag = IGZIP_DEFLATE;
        stream.end_of_stream = chunk.Last ? 1 : 0;
        stream.flush = chunk.Last ? NO_FLUSH : FULL_FLUSH;
        stream.next_in = reinterpret_cast<std::uint8_t*>(chunk.Input.data());
        stream.avail_in = static_cast<std::uint32_t>(chunk.Input.size());
        stream.next_out = reinterpret_cast<std::uint8_t*>(chunk.Output.get());
        stream.avail_out = static_cast<std::uint32_t>(chunk.OutputRoom);
        const int result = isal_deflate_stateless(&stream);
        if (result == COMP_OK) {
            chunk.OutputSize = stream.total_out;
            return;
        }
        if (result != STATELESS_OVERFLOW || chunk.OutputRoom > UINT_MAX / 2)
            CompressionFailed();
        room = chunk.OutputRoom * 2;
    }
}

TParallelDeflater::TParallelDeflater(int level, unsigned threads, TOutput output, std::size_t chunkSize)
    : level_(level)
    , threadCount_(threads)
    , output_(std::move(output))
    , chunkSize_(std::clamp<std::size_t>(chunkSize, 1, UINT_MAX / 2)) {}

TParallelDeflater::~TParallelDeflater() = default;

TParallelDeflater::TDeflateStream& TParallelDeflater::ThreadStream(int level) {
    thread_local std::unique_ptr<TDeflateStream> stream;
    if (stream == nullptr || stream->Level() != TDeflateStream::LevelOf(level))
        stream = std::make_unique<TDeflateStream>(level);
    return *stream;
}

std::unique_ptr<TParallelDeflater::TChunk> TParallelDeflater::TakeSpare() {
    if (spare_.empty())
        return std::make_unique<TChunk>();
    std::unique_ptr<TChunk> chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
}

void TParallelDeflater::Write(const char* data, std::size_t size) {
    crc32_ = crc32_gzip_refl(crc32_, reinterpret_cast<const unsigned char*>(data), size);
    Append(data, size);
}

void TParallelDeflater::WriteSummed(const char* data, std::size_t size, std::uint32_t crc32) {
    crc32_ = static_cast<std::uint32_t>(crc32_combine(crc32_, crc32, static_cast<z_off_t>(size)));
    Append(data, size);
}

void TParallelDeflater::Append(const char* data, std::size_t size) {
    while (size > 0) {
        if (filling_ == nullptr)
            filling_ = TakeSpare();
        const std::size_t take = std::min(size, chunkSize_ - filling_->Input.size());
        filling_->Input.append(data, take);
        data += take;
        size -= take;
        if (filling_->Input.size() == chunkSize_)
            Submit(false);
    }
}

void TParallelDeflater::Finish() {
    if (filling_ == nullptr)
        filling_ = TakeSpare();
    Submit(true);
    while (!inFlight_.empty())
        HandOnOldest();
}

void TParallelDeflater::Submit(bool last) {
    std::unique_ptr<TChunk> chunk = std::move(filling_);
    chunk->Last = last;
    // A stream of one chunk is not worth a task.
    if (threadCount_ == 0 || (last && inFlight_.empty())) {
        ThreadStream(level_).Compress(*chunk);
        inFlight_.push_back(std::move(chunk));
        HandOnOldest();
        return;
    }
    TChunk& posted = *chunk;
    inFlight_.push_back(std::move(chunk));
    // Reading and parsing logs come first.
    posted.Deflating.Post([&posted, level = level_] { ThreadStream(level).Compress(posted); },
                          TTaskPriority::Background);
    // Each task has one chunk ahead of it; beyond that the caller waits.
    while (inFlight_.size() > 2 * threadCount_)
        HandOnOldest();
}

void TParallelDeflater::HandOnOldest() {
    std::unique_ptr<TChunk> chunk = std::move(inFlight_.front());
    inFlight_.pop_front();
    chunk->Deflating.Wait();
    output_(chunk->Output.get(), chunk->OutputSize);
    inputSize_ += chunk->Input.size();
    outputSize_ += chunk->OutputSize;
    compressedChunkSizes_.push_back(static_cast<std::uint32_t>(chunk->OutputSize));
    chunk->Input.clear();
    chunk->OutputSize = 0;
    spare_.push_back(std::move(chunk));
}

} // namespace qfo
