/*
 * Reads a cache file, plain or from its zip entry, as a stream of pieces, checks the header, and
 * then hands out its items block by block. NextPiece feeds Copy and Take, and NextBlock uses them
 * to read one block whole and check its length, CRC and item extents before any item is used.
 * ReadRecord and CutRecords both advance nextItem_, so mixed calls share one position in the file.
 */
#include "loading/cache/CacheFileReader.h"

#include "loading/cache/CacheFileFormat.h"
#include "platform/FileByteSource.h"
#include "platform/LittleEndian.h"
#include "platform/ZipEntryReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <isa-l/crc.h>

namespace qfo {

namespace {

// The size of the pieces read from a source that does not hand out its own: a zipped file's chunks are as
// large. A shorter file takes no more room than it has bytes.
constexpr std::uint64_t PieceSize = 1 << 20;

// Only the first two bytes decide. A file shorter than two bytes, or one that cannot be opened, is
// taken as plain.
bool StartsWithPK(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'P' && magic[1] == 'K';
}

} // namespace

TCacheFileReader::TCacheFileReader(const std::filesystem::path& path)
    : path_(path) {
    if (StartsWithPK(path)) {
        OpenZipEntry(path);
    } else {
        file_ = std::make_unique<TFileByteSource>(path);
        source_ = file_.get();
        sourceLeft_ = file_->Size();
    }
    CheckHeader();
}

TCacheFileReader::~TCacheFileReader() = default;

void TCacheFileReader::OpenZipEntry(const std::filesystem::path& path) {
    try {
        zip_ = std::make_unique<TZipEntryReader>(path);
    } catch (const std::exception&) {
        throw ECacheDamaged("Cache file not of the correct format");
    }
    // An entry named unlike the file is refused. Without an entry size, sourceLeft_ stays
    // UINT64_MAX and the length check in NextBlock is skipped.
    if (zip_->EntryName() != path.filename().string())
        throw ECacheDamaged("Cache file not of the correct format");
    source_ = zip_.get();
    if (zip_->EntrySize() > 0)
        sourceLeft_ = zip_->EntrySize();
}

void TCacheFileReader::CheckHeader() {
    char header[CacheFile::HeaderSize];
    bool whole = false;
    try {
        whole = Copy(header, sizeof header);
    } catch (const ECacheDamaged&) {
    }
    // A short or failed read is reported as a wrong format, not as damage.
    if (!whole || static_cast<std::uint8_t>(header[0]) != CacheFile::Signature.size() ||
        std::string_view(&header[1], CacheFile::Signature.size()) != CacheFile::Signature)
        throw ECacheDamaged("Cache file not of the correct format");
    const auto version = ReadLittleEndian<double>(&header[32]);
    // The version is compared in hundredths: 1.999 rounds to 200 and passes as 2.0, while 2.01
    // gives 201 and fails.
    if (!std::isfinite(version) || std::lround(version * 100) != std::lround(CacheFile::Version * 100))
        throw std::runtime_error("Cache file wrong version");
}

bool TCacheFileReader::NextPiece() {
    piece_ = {};
    try {
        if (zip_ != nullptr && zip_->InChunks()) {
            piece_ = zip_->ReadChunk();
        } else if (sourceLeft_ > 0) {
            // A known size caps the piece, so a 3000-byte file takes a 3000-byte piece. An unknown
            // size takes a full PieceSize.
            const std::shared_ptr<TBytePiece> piece = pieces_.Take(std::min(PieceSize, sourceLeft_));
            piece->Size = source_->Read(piece->Bytes.get(), piece->Room);
            piece_ = {piece, piece->Bytes.get(), piece->Size};
        }
    } catch (const std::exception&) {
        Damaged();
    }
    // An empty read is the end, and setting zero left makes later calls stop at once.
    if (piece_.Size == 0) {
        sourceLeft_ = 0;
        return false;
    }
    if (sourceLeft_ != UINT64_MAX)
        sourceLeft_ -= std::min<std::uint64_t>(piece_.Size, sourceLeft_);
    return true;
}

bool TCacheFileReader::Copy(char* dest, std::size_t count) {
    while (count > 0) {
        if (piece_.Size == 0 && !NextPiece())
            return false;
        const std::size_t part = std::min(count, piece_.Size);
        std::memcpy(dest, piece_.Data, part);
        piece_.Data += part;
        piece_.Size -= part;
        dest += part;
        count -= part;
    }
    return true;
}

bool TCacheFileReader::Take(std::size_t count, TPieceView& bytes) {
    if (piece_.Size == 0 && !NextPiece())
        return false;
    if (piece_.Size >= count) {
        // The view shares ownership of the piece, so its bytes outlive later reads.
        bytes = {piece_.Piece, piece_.Data, count};
        piece_.Data += count;
        piece_.Size -= count;
        return true;
    }
    // The bytes span pieces, so they are gathered into one pooled piece.
    const std::shared_ptr<TBytePiece> joined = pieces_.Take(count);
    if (!Copy(joined->Bytes.get(), count))
        return false;
    joined->Size = count;
    bytes = {joined, joined->Bytes.get(), count};
    return true;
}

bool TCacheFileReader::NextBlock() {
    // Every file written ends with the end marker, so data that stops before it was cut short.
    char marker = 0;
    if (!Copy(&marker, 1))
        Damaged();
    block_ = {};
    if (marker == CacheFile::EndMarker) {
        char count[CacheFile::EndSize - 1];
        if (!Copy(count, sizeof count) || ReadLittleEndian<std::uint32_t>(count) != blocks_)
            Damaged();
        // Reading on to the end also lets a zip entry check its CRC.
        if (piece_.Size > 0 || NextPiece())
            Damaged();
        return false;
    }
    char header[CacheFile::BlockHeaderSize - 1];
    if (marker != CacheFile::BlockMarker || !Copy(header, sizeof header))
        Damaged();
    const auto length = ReadLittleEndian<std::uint32_t>(&header[0]);
    const auto crc = ReadLittleEndian<std::uint32_t>(&header[4]);
    // The length is checked against the bytes known to remain before Take may allocate, so a
    // damaged length cannot claim more memory than the file holds.
    if (length == 0 || length > CacheFile::MaxBlockSize ||
        (sourceLeft_ != UINT64_MAX && length > piece_.Size + sourceLeft_) || !Take(length, block_))
        Damaged();
    const char* items = block_.Data;
    if (crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(items), length) != crc)
        Damaged();
    itemStarts_.clear();
    nextItem_ = 0;
    // Each item is measured only within the block's remaining bytes, so one running past the end
    // gives 0. Items of 12 and 5 bytes leave itemStarts_ as {0, 12, 17}.
    for (std::size_t at = 0; at < length;) {
        itemStarts_.push_back(at);
        const std::size_t item = CacheFile::MeasureItem(items + at, length - at);
        if (item == 0)
            Damaged();
        at += item;
    }
    itemStarts_.push_back(length);
    ++blocks_;
    return true;
}

bool TCacheFileReader::HasItems() {
    if (finished_)
        return false;
    // An empty itemStarts_ means no block has been read yet.
    if ((itemStarts_.empty() || ItemsLeft() == 0) && !NextBlock()) {
        finished_ = true;
        return false;
    }
    return true;
}

void TCacheFileReader::Damaged() const {
    throw ECacheDamaged("Cache file damaged (" + path_.string() + ")");
}

bool TCacheFileReader::ReadRecord(TLogDataRec& record, std::size_t& size) {
    while (HasItems()) {
        const char* item = block_.Data + itemStarts_[nextItem_];
        size = itemStarts_[nextItem_ + 1] - itemStarts_[nextItem_];
        ++nextItem_;
        // Problem and lines items are skipped. The size returned is the record item's own, marker
        // included.
        if (item[0] == CacheFile::RecordMarker) {
            if (!CacheFile::DecodeRecord(item, record))
                Damaged();
            return true;
        }
    }
    return false;
}

TCacheFileReader::TCutEnd TCacheFileReader::CutRecords(TRecordRun& run, std::size_t maxItems) {
    run.Bytes = {};
    run.Starts.clear();
    try {
        if (!HasItems())
            return TCutEnd::End;
    } catch (const ECacheDamaged&) {
        // Damage latches finished_, so later calls return End without reading on.
        finished_ = true;
        return TCutEnd::Damaged;
    }
    run.Bytes = block_;
    const auto first = itemStarts_.begin() + static_cast<std::ptrdiff_t>(nextItem_);
    const std::size_t count = std::min(maxItems, ItemsLeft());
    // Starts stay relative to the block: with starts {0, 12, 17, 30}, nextItem_ 1 and maxItems 2,
    // Starts becomes {12, 17, 30} and nextItem_ becomes 3. More is returned even for the block's
    // last items, and End comes on the next call.
    run.Starts.assign(first, first + static_cast<std::ptrdiff_t>(count) + 1);
    nextItem_ += count;
    return TCutEnd::More;
}

} // namespace qfo
