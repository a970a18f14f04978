/*
 * Reads the first entry of a zip archive, which must be deflated and unencrypted. The constructor
 * parses the local header through the same buffer that later feeds zlib. When threads is nonzero
 * and the header states both sizes, it looks for a matching directory header with a chunk index; a
 * match hands the data to a TParallelInflater, and otherwise Read inflates one stream. Both paths
 * count the bytes they hand out and, at the end, check that count and the CRC-32 in CheckEnd.
 */
#include "platform/ZipEntryReader.h"

#include "platform/LittleEndian.h"
#include "platform/ParallelInflater.h"
#include "platform/RawInflateStream.h"
#include "platform/ZipFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace qfo {

namespace {

constexpr std::size_t InputBlockSize = std::size_t{1} << 20;

[[noreturn]] void NotADeflatedEntry() {
    throw std::runtime_error("Not a zip archive with a deflated entry");
}

// The sizes a header states: its 32-bit fields, or where those overflow, the ZIP64 field's (the unpacked
// size first).
struct TStatedSizes {
    std::uint64_t Size = 0;
    std::uint64_t CompressedSize = 0;
    bool SizeStated = false;
    bool CompressedSizeStated = false;
    bool Zip64 = false;

    // Sizes count as stated unless they hold Overflow32, and the ZIP64 field fills in only the
    // missing ones, in order. For example, when only the compressed size overflows, it is read
    // from the field's first eight bytes.
    TStatedSizes(std::uint32_t size, std::uint32_t compressedSize, const char* extra, std::size_t extraLength)
        : Size(size)
        , CompressedSize(compressedSize)
        , SizeStated(size != ZipFormat::Overflow32)
        , CompressedSizeStated(compressedSize != ZipFormat::Overflow32) {
        ZipFormat::ForEachExtraField(extra, extraLength,
                                     [&](std::uint16_t id, const char* data, std::size_t length) {
                                         if (id != ZipFormat::Zip64ExtraId)
                                             return;
                                         // The field's presence alone sets Zip64, and that decides
                                         // whether a descriptor's sizes are 4 or 8 bytes.
                                         Zip64 = true;
                                         std::size_t at = 0;
                                         if (!SizeStated && at + 8 <= length) {
                                             Size = ReadLittleEndian<std::uint64_t>(data + at);
                                             SizeStated = true;
                                             at += 8;
                                         }
                                         if (!CompressedSizeStated && at + 8 <= length) {
                                             CompressedSize = ReadLittleEndian<std::uint64_t>(data + at);
                                             CompressedSizeStated = true;
                                         }
                                     });
    }
};

} // namespace

TZipEntryReader::TZipEntryReader(const std::filesystem::path& path, unsigned threads)
    : path_(path)
    , file_(path)
    // A small archive needs no more room than it has bytes.
    , input_(static_cast<std::size_t>(std::clamp<std::uint64_t>(file_.Size(), 1, InputBlockSize)))
    , inflate_(std::make_unique<TRawInflateStream>()) {
    // zlib reads straight from input_. avail_in 0 means nothing is buffered yet, so the first
    // FillInput reads from the file.
    inflate_->Stream().next_in = reinterpret_cast<Bytef*>(input_.data());
    inflate_->Stream().avail_in = 0;
    ReadLocalHeader();
    if (threads > 0)
        OpenChunks(threads);
}

TZipEntryReader::~TZipEntryReader() = default;

bool TZipEntryReader::FillInput(std::size_t count) {
    z_stream& z = inflate_->Stream();
    if (z.avail_in >= count)
        return true;
    // Unread bytes move to the front so the requested count lies in one contiguous run, which
    // header parsing needs.
    std::memmove(input_.data(), z.next_in, z.avail_in);
    z.next_in = reinterpret_cast<Bytef*>(input_.data());
    while (z.avail_in < count) {
        const std::size_t got = file_.Read(input_.data() + z.avail_in, input_.size() - z.avail_in);
        if (got == 0)
            return false;
        z.avail_in += static_cast<uInt>(got);
    }
    return true;
}

void TZipEntryReader::Consume(std::size_t count) {
    inflate_->Stream().next_in += count;
    inflate_->Stream().avail_in -= static_cast<uInt>(count);
}

void TZipEntryReader::ReadLocalHeader() {
    if (!FillInput(ZipFormat::LocalHeaderFixedSize))
        NotADeflatedEntry();
    // Local header offsets: flags 6, method 8, CRC 14, compressed size 18, size 22, name length
    // 26, extra length 28.
    const char* header = reinterpret_cast<const char*>(inflate_->Stream().next_in);
    const auto flags = ReadLittleEndian<std::uint16_t>(header + 6);
    const auto method = ReadLittleEndian<std::uint16_t>(header + 8);
    const auto crc = ReadLittleEndian<std::uint32_t>(header + 14);
    const auto compressedSize = ReadLittleEndian<std::uint32_t>(header + 18);
    const auto size = ReadLittleEndian<std::uint32_t>(header + 22);
    const auto nameLength = ReadLittleEndian<std::uint16_t>(header + 26);
    const auto extraLength = ReadLittleEndian<std::uint16_t>(header + 28);
    if (ReadLittleEndian<std::uint32_t>(header) != ZipFormat::LocalHeaderSignature ||
        method != ZipFormat::MethodDeflate || (flags & ZipFormat::FlagEncrypted) != 0)
        NotADeflatedEntry();
    Consume(ZipFormat::LocalHeaderFixedSize);
    if (!FillInput(std::size_t{nameLength} + extraLength))
        NotADeflatedEntry();
    const char* name = reinterpret_cast<const char*>(inflate_->Stream().next_in);
    entryName_.assign(name, nameLength);
    const TStatedSizes stated(size, compressedSize, name + nameLength, extraLength);
    Consume(std::size_t{nameLength} + extraLength);
    // The entry is taken to begin at file offset 0.
    dataOffset_ = ZipFormat::LocalHeaderFixedSize + nameLength + extraLength;
    zip64_ = stated.Zip64;
    descriptor_ = (flags & ZipFormat::FlagDataDescriptor) != 0;
    // With a descriptor, the header's CRC and sizes are ignored. sizeKnown_ stays false, which
    // also stops OpenChunks, and CheckEnd reads the real values after the data.
    if (!descriptor_) {
        sizeKnown_ = stated.SizeStated;
        entrySize_ = stated.Size;
        compressedSize_ = stated.CompressedSizeStated ? stated.CompressedSize : 0;
        expectedCrc_ = crc;
    }
}

void TZipEntryReader::OpenChunks(unsigned threads) {
    // Only a directory header that agrees with the local one in everything is trusted.
    if (!sizeKnown_ || compressedSize_ == 0)
        return;
    // The directory header is expected right after the compressed data, and its CRC at offset 16
    // must equal the local one.
    const std::uint64_t directoryOffset = dataOffset_ + compressedSize_;
    char fixed[ZipFormat::DirectoryHeaderFixedSize];
    if (file_.ReadAt(directoryOffset, fixed, sizeof fixed) != sizeof fixed ||
        ReadLittleEndian<std::uint32_t>(fixed) != ZipFormat::DirectoryHeaderSignature ||
        ReadLittleEndian<std::uint32_t>(fixed + 16) != expectedCrc_)
        return;
    const auto nameLength = ReadLittleEndian<std::uint16_t>(fixed + 28);
    const auto extraLength = ReadLittleEndian<std::uint16_t>(fixed + 30);
    std::string nameAndExtra(std::size_t{nameLength} + extraLength, '\0');
    if (file_.ReadAt(directoryOffset + sizeof fixed, nameAndExtra.data(), nameAndExtra.size()) !=
            nameAndExtra.size() ||
        nameAndExtra.compare(0, nameLength, entryName_) != 0)
        return;
    const char* extra = nameAndExtra.data() + nameLength;
    // The unpacked size at 24 is passed before the compressed size at 20, and both must equal the
    // local header's sizes.
    const TStatedSizes stated(ReadLittleEndian<std::uint32_t>(fixed + 24),
                              ReadLittleEndian<std::uint32_t>(fixed + 20), extra, extraLength);
    if (stated.Size != entrySize_ || stated.CompressedSize != compressedSize_)
        return;
    const auto index = ZipFormat::FindChunkIndex(extra, extraLength, entrySize_, compressedSize_);
    // One chunk is read as fast on this thread.
    if (!index || index->CompressedSizes.size() < 2)
        return;
    std::vector<TParallelInflater::TChunk> chunks;
    std::uint64_t offset = dataOffset_;
    std::uint64_t left = entrySize_;
    // Each chunk starts where the previous compressed one ended. All unpack to ChunkSize bytes
    // except the last: 2.5 MiB of data with 1 MiB chunks gives 1, 1 and 0.5 MiB.
    for (const std::uint32_t compressedSize : index->CompressedSizes) {
        const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, index->ChunkSize));
        chunks.push_back({offset, compressedSize, size, false});
        offset += compressedSize;
        left -= size;
    }
    chunks.back().Last = true;
    chunks_ = std::make_unique<TParallelInflater>(file_, std::move(chunks), threads);
}

void TZipEntryReader::Damaged(const std::string& what) const {
    throw std::runtime_error("Damaged zip archive (" + path_.string() + "): " + what);
}

std::size_t TZipEntryReader::Read(char* dest, std::size_t size) {
    // An error deferred by ReadStream is raised here, after the bytes inflated before it have
    // already been returned.
    if (pendingError_)
        std::rethrow_exception(pendingError_);
    if (ended_ || size == 0)
        return 0;
    return chunks_ != nullptr ? ReadChunks(dest, size) : ReadStream(dest, size);
}

// Inflater errors are rethrown as damage naming the archive, and the end is checked once the
// inflater reports it.
std::size_t TZipEntryReader::ReadChunks(char* dest, std::size_t size) {
    std::size_t produced = 0;
    try {
        produced = chunks_->Read(dest, size);
    } catch (const std::runtime_error& error) {
        Damaged(error.what());
    }
    ChunksHandedOut(produced);
    return produced;
}

// Only valid when InChunks(), because chunks_ is used unchecked; an empty piece marks the end.
TPieceView TZipEntryReader::ReadChunk() {
    if (pendingError_)
        std::rethrow_exception(pendingError_);
    if (ended_)
        return {};
    TPieceView piece;
    try {
        piece = chunks_->ReadChunk();
    } catch (const std::runtime_error& error) {
        Damaged(error.what());
    }
    ChunksHandedOut(piece.Size);
    return piece;
}

// Chunked mode implies stated sizes and no descriptor, so CheckEnd compares against the header's
// size and CRC.
void TZipEntryReader::ChunksHandedOut(std::size_t produced) {
    handedOut_ += produced;
    if (chunks_->AtEnd()) {
        ended_ = true;
        crc_ = chunks_->Crc32();
        CheckEnd();
    }
}

std::size_t TZipEntryReader::ReadStream(char* dest, std::size_t size) {
    z_stream& z = inflate_->Stream();
    z.next_out = reinterpret_cast<Bytef*>(dest);
    // avail_out is a zlib uInt, so one call fills at most UINT_MAX bytes.
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
    const uInt room = z.avail_out;
    try {
        while (z.avail_out > 0 && !ended_) {
            if (z.avail_in == 0 && !FillInput(1))
                Damaged("the data ends early");
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK)
                Damaged(z.msg != nullptr ? z.msg : "the data cannot be unpacked");
        }
    } catch (const std::runtime_error&) {
        // If nothing was produced, the error is raised now. Otherwise the produced bytes are
        // returned and the error waits in pendingError_.
        if (z.avail_out == room)
            throw;
        pendingError_ = std::current_exception();
    }
    const std::size_t produced = room - z.avail_out;
    crc_ = static_cast<std::uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(dest), produced));
    handedOut_ += produced;
    if (!pendingError_) {
        if (sizeKnown_ && handedOut_ > entrySize_)
            Damaged("the data is longer than stated");
        // When the last stated byte is out but zlib has not reached the stream end, the end is
        // driven now so that this same call checks size and CRC.
        if (!ended_ && sizeKnown_ && handedOut_ == entrySize_)
            InflateToEnd();
        if (ended_)
            CheckEnd();
    }
    return produced;
}

// Inflates into one spare byte: any output means the data is longer than stated, and Z_STREAM_END
// without output ends the entry.
void TZipEntryReader::InflateToEnd() {
    z_stream& z = inflate_->Stream();
    char extra = 0;
    while (!ended_) {
        z.next_out = reinterpret_cast<Bytef*>(&extra);
        z.avail_out = 1;
        if (z.avail_in == 0 && !FillInput(1))
            Damaged("the data ends early");
        const int result = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0)
            Damaged("the data is longer than stated");
        if (result == Z_STREAM_END)
            ended_ = true;
        else if (result != Z_OK)
            Damaged(z.msg != nullptr ? z.msg : "the data cannot be unpacked");
    }
}

void TZipEntryReader::CheckEnd() {
    if (descriptor_) {
        // An optional signature, the CRC, then both sizes, 64-bit with a ZIP64 field in the header.
        const std::size_t sizesLength = zip64_ ? 16 : 8;
        if (!FillInput(4))
            Damaged("the data descriptor is missing");
        // The descriptor signature is optional, so it is consumed only if present. Then come the
        // CRC and the compressed and unpacked sizes, 4 or 8 bytes each.
        if (ReadLittleEndian<std::uint32_t>(reinterpret_cast<const char*>(inflate_->Stream().next_in)) ==
            ZipFormat::DataDescriptorSignature)
            Consume(4);
        if (!FillInput(4 + sizesLength))
            Damaged("the data descriptor is missing");
        const char* descriptor = reinterpret_cast<const char*>(inflate_->Stream().next_in);
        expectedCrc_ = ReadLittleEndian<std::uint32_t>(descriptor);
        // Only the unpacked size, at 8 or at 12 with ZIP64, is used; the compressed size is
        // skipped.
        entrySize_ = zip64_ ? ReadLittleEndian<std::uint64_t>(descriptor + 12)
                            : ReadLittleEndian<std::uint32_t>(descriptor + 8);
    } else if (!sizeKnown_) {
        // With no descriptor and no stated size, the count becomes the size, so only the CRC is
        // checked.
        entrySize_ = handedOut_;
    }
    if (handedOut_ != entrySize_)
        Damaged("the size does not match");
    if (crc_ != expectedCrc_)
        Damaged("the CRC does not match");
}

} // namespace qfo
