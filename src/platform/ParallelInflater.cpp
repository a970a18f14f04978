#include "platform/ParallelInflater.h"

#include "platform/FileByteSource.h"

#include <algorithm>
#include <cstring>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <stdexcept>
#include <zlib.h>

namespace qfo {

namespace {

[[noreturn]] void WrongSize() {
    throw std::runtime_error("a chunk does not unpack to its size");
}

// Inflates one chunk's compressed bytes into `out`, which has exactly the room the chunk should fill, with
// ISA-L's inflater: the chunk is whole in memory, so one stateless call does it.
void InflateChunk(inflate_state& state, std::string& input, std::string& out, bool last) {
    isal_inflate_init(&state);
    state.crc_flag = ISAL_DEFLATE;
    char scratch = 0;
    state.next_in = reinterpret_cast<std::uint8_t*>(input.data());
    state.avail_in = static_cast<std::uint32_t>(input.size());
    state.next_out = reinterpret_cast<std::uint8_t*>(out.empty() ? &scratch : out.data());
    state.avail_out = static_cast<std::uint32_t>(out.size());
    const int result = isal_inflate_stateless(&state);
    if (result < 0)
        throw std::runtime_error("the data cannot be unpacked");
    // The last chunk closes the stream; every other one ends where a block ends, flushed to a whole byte.
    const bool ended = last ? result == ISAL_DECOMP_OK && state.block_state == ISAL_BLOCK_FINISH
                            : result == ISAL_END_INPUT && state.block_state == ISAL_BLOCK_NEW_HDR &&
                                  state.bfinal == 0 && state.read_in_length == 0;
    if (!ended || state.avail_in != 0 || state.total_out != out.size())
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
    std::unique_ptr<inflate_state> state;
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
            if (state == nullptr)
                state = std::make_unique<inflate_state>();
            input.resize(chunk.CompressedSize);
            if (FFile.ReadAt(chunk.Offset, input.data(), input.size()) != input.size())
                throw std::runtime_error("the data ends early");
            slot.Data.resize(chunk.Size);
            InflateChunk(*state, input, slot.Data, chunk.Last);
            slot.Crc32 = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(slot.Data.data()),
                                         slot.Data.size());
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
