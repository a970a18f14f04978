#include "platform/ParallelInflater.h"

#include "platform/FileByteSource.h"
#include "platform/RawInflateStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace qfo {

namespace {

[[noreturn]] void WrongSize() {
    throw std::runtime_error("a chunk does not unpack to its size");
}

// Inflates one chunk's compressed bytes into `out`, which has exactly the room the chunk should fill.
void InflateChunk(z_stream& z, std::string& input, std::string& out, bool last) {
    if (inflateReset(&z) != Z_OK)
        throw std::runtime_error("Cannot unpack data");
    char scratch = 0;
    z.next_in = reinterpret_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = reinterpret_cast<Bytef*>(out.empty() ? &scratch : out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&z, Z_NO_FLUSH);
    // With the room filled, the rest of the input may still hold the chunk's closing blocks.
    while ((result == Z_OK || result == Z_BUF_ERROR) && z.avail_in > 0 && z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef*>(&scratch);
        z.avail_out = 1;
        result = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0)
            WrongSize();
    }
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw std::runtime_error(z.msg != nullptr ? z.msg : "the data cannot be unpacked");
    // A chunk but the last ends on a block boundary, flushed to a whole byte.
    const bool atBlockBoundary = (z.data_type & (128 | 7)) == 128;
    if (z.avail_in != 0 || z.total_out != out.size() || (result == Z_STREAM_END) != last ||
        (!last && !atBlockBoundary))
        WrongSize();
}

} // namespace

TParallelInflater::TParallelInflater(const TFileByteSource& file, std::vector<TChunk> chunks,
                                     unsigned threads)
    : FFile(file)
    , FChunks(std::move(chunks)) {
    threads =
        std::clamp<unsigned>(threads, 1, static_cast<unsigned>(std::max<std::size_t>(FChunks.size(), 1)));
    // Each worker has one chunk ahead of the one being handed out.
    FSlots.resize(2 * threads);
    for (unsigned i = 0; i < threads; ++i)
        FWorkers.emplace_back(&TParallelInflater::RunWorker, this);
}

TParallelInflater::~TParallelInflater() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
}

void TParallelInflater::RunWorker() {
    std::unique_ptr<TRawInflateStream> stream;
    std::string input;
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [&] {
            return FStopping ||
                   (FNextToInflate < FChunks.size() && FNextToInflate < FCurrent + FSlots.size());
        });
        if (FStopping)
            return;
        const std::size_t index = FNextToInflate++;
        // The chunk this slot held before has been handed out.
        TSlot& slot = SlotOf(index);
        slot.Chunk = index;
        slot.Done = false;
        slot.Error.clear();
        lock.unlock();
        const TChunk& chunk = FChunks[index];
        try {
            if (stream == nullptr)
                stream = std::make_unique<TRawInflateStream>();
            input.resize(chunk.CompressedSize);
            if (FFile.ReadAt(chunk.Offset, input.data(), input.size()) != input.size())
                throw std::runtime_error("the data ends early");
            slot.Data.resize(chunk.Size);
            InflateChunk(stream->Stream(), input, slot.Data, chunk.Last);
            slot.Crc32 = static_cast<std::uint32_t>(
                crc32_z(0, reinterpret_cast<const Bytef*>(slot.Data.data()), slot.Data.size()));
        } catch (const std::exception& error) {
            slot.Error = error.what();
        }
        lock.lock();
        slot.Done = true;
        FChanged.notify_all();
    }
}

std::size_t TParallelInflater::Read(char* dest, std::size_t size) {
    while (size > 0 && !AtEnd()) {
        TSlot& slot = SlotOf(FCurrent);
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [&] { return slot.Done && slot.Chunk == FCurrent; });
        }
        if (!slot.Error.empty())
            throw std::runtime_error(slot.Error);
        const std::size_t count = std::min(size, slot.Data.size() - FCurrentAt);
        std::memcpy(dest, slot.Data.data() + FCurrentAt, count);
        FCurrentAt += count;
        if (FCurrentAt == slot.Data.size()) {
            FCrc32 = static_cast<std::uint32_t>(
                crc32_combine(FCrc32, slot.Crc32, static_cast<z_off_t>(slot.Data.size())));
            FCurrentAt = 0;
            {
                std::lock_guard lock(FLock);
                ++FCurrent;
            }
            FChanged.notify_all();
        }
        if (count > 0)
            return count;
    }
    return 0;
}

} // namespace qfo
