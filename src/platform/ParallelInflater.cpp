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
void InflateChunk(inflate_state& state, std::string& input, TBytePiece& out, bool last) {
    isal_inflate_init(&state);
    state.crc_flag = ISAL_DEFLATE;
    char scratch = 0;
    state.next_in = reinterpret_cast<std::uint8_t*>(input.data());
    state.avail_in = static_cast<std::uint32_t>(input.size());
    state.next_out = reinterpret_cast<std::uint8_t*>(out.Size == 0 ? &scratch : out.Bytes.get());
    state.avail_out = static_cast<std::uint32_t>(out.Size);
    const int result = isal_inflate_stateless(&state);
    if (result < 0)
        throw std::runtime_error("the data cannot be unpacked");
    // The last chunk closes the stream; every other one ends where a block ends, flushed to a whole byte.
    const bool ended = last ? result == ISAL_DECOMP_OK && state.block_state == ISAL_BLOCK_FINISH
                            : result == ISAL_END_INPUT && state.block_state == ISAL_BLOCK_NEW_HDR &&
                                  state.bfinal == 0 && state.read_in_length == 0;
    if (!ended || state.avail_in != 0 || state.total_out != out.Size)
        WrongSize();
}

} // namespace

TParallelInflater::TParallelInflater(const TFileByteSource& file, std::vector<TChunk> chunks,
                                     unsigned threads)
    : file_(file)
    , chunks_(std::move(chunks)) {
    threads =
        std::clamp<unsigned>(threads, 1, static_cast<unsigned>(std::max<std::size_t>(chunks_.size(), 1)));
    // Each task has one chunk ahead of the one being handed out.
    slots_ = std::vector<TSlot>(2 * threads);
    for (std::size_t chunk = 0; chunk < slots_.size(); ++chunk)
        Start(chunk);
}

TParallelInflater::~TParallelInflater() = default;

void TParallelInflater::Start(std::size_t chunk) {
    if (chunk >= chunks_.size())
        return;
    TSlot& slot = SlotOf(chunk);
    // Let go first, so that the piece of the chunk before is taken again unless a caller holds it.
    slot.Data.reset();
    slot.Data = pieces_.Take(chunks_[chunk].Size);
    slot.Data->Size = chunks_[chunk].Size;
    slot.Inflating.Post([this, chunk] { Inflate(chunk); });
}

void TParallelInflater::Inflate(std::size_t index) {
    TSlot& slot = SlotOf(index);
    const TChunk& chunk = chunks_[index];
    if (slot.State == nullptr)
        slot.State = std::make_unique<inflate_state>();
    slot.Input.resize(chunk.CompressedSize);
    if (file_.ReadAt(chunk.Offset, slot.Input.data(), slot.Input.size()) != slot.Input.size())
        throw std::runtime_error("the data ends early");
    InflateChunk(*slot.State, slot.Input, *slot.Data, chunk.Last);
    slot.Crc32 =
        crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(slot.Data->Bytes.get()), chunk.Size);
}

TParallelInflater::TSlot& TParallelInflater::WaitForCurrent() {
    TSlot& slot = SlotOf(current_);
    try {
        slot.Inflating.Wait();
    } catch (...) {
        failure_ = std::current_exception();
    }
    if (failure_)
        std::rethrow_exception(failure_);
    return slot;
}

void TParallelInflater::NextChunk(TSlot& slot) {
    crc32_ =
        static_cast<std::uint32_t>(crc32_combine(crc32_, slot.Crc32, static_cast<z_off_t>(slot.Data->Size)));
    currentAt_ = 0;
    // The slot is free for the chunk that takes its place.
    Start(current_ + slots_.size());
    ++current_;
}

std::size_t TParallelInflater::Read(char* dest, std::size_t size) {
    while (size > 0 && !AtEnd()) {
        TSlot& slot = WaitForCurrent();
        const std::size_t count = std::min(size, slot.Data->Size - currentAt_);
        std::memcpy(dest, slot.Data->Bytes.get() + currentAt_, count);
        currentAt_ += count;
        if (currentAt_ == slot.Data->Size)
            NextChunk(slot);
        if (count > 0)
            return count;
    }
    return 0;
}

TPieceView TParallelInflater::ReadChunk() {
    while (!AtEnd()) {
        TSlot& slot = WaitForCurrent();
        TPieceView view{slot.Data, slot.Data->Bytes.get() + currentAt_, slot.Data->Size - currentAt_};
        NextChunk(slot);
        if (view.Size > 0)
            return view;
    }
    return {};
}

} // namespace qfo
