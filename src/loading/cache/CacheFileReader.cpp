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

// The buffer starts small and doubles as blocks need, so a short or damaged file costs little.
constexpr std::size_t FirstBufferSize = 1 << 16;
constexpr std::uint64_t ReadStep = 1 << 16;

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
    if (zip_->EntryName() != path.filename().string())
        throw ECacheDamaged("Cache file not of the correct format");
    source_ = zip_.get();
    if (zip_->EntrySize() > 0)
        sourceLeft_ = zip_->EntrySize();
}

void TCacheFileReader::CheckHeader() {
    bool whole = false;
    try {
        whole = Ensure(CacheFile::HeaderSize);
    } catch (const ECacheDamaged&) {
    }
    if (!whole || static_cast<std::uint8_t>(buffer_[0]) != CacheFile::Signature.size() ||
        std::string_view(&buffer_[1], CacheFile::Signature.size()) != CacheFile::Signature)
        throw ECacheDamaged("Cache file not of the correct format");
    const auto version = ReadLittleEndian<double>(&buffer_[32]);
    if (!std::isfinite(version) || std::lround(version * 100) != std::lround(CacheFile::Version * 100))
        throw std::runtime_error("Cache file wrong version");
    pos_ = CacheFile::HeaderSize;
}

void TCacheFileReader::Grow(std::size_t count) {
    std::uint64_t size = std::max<std::uint64_t>(2 * std::uint64_t{buffer_.size()}, FirstBufferSize);
    // Never more than the source can still give, nor far more than is asked for.
    if (sourceLeft_ != UINT64_MAX)
        size = std::min<std::uint64_t>(size, end_ + sourceLeft_);
    size = std::min<std::uint64_t>(size, std::max<std::uint64_t>(count, buffer_.size() + ReadStep));
    buffer_.resize(static_cast<std::size_t>(size));
}

bool TCacheFileReader::Ensure(std::size_t count) {
    if (end_ - pos_ >= count)
        return true;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    while (end_ < count && sourceLeft_ > 0) {
        if (end_ == buffer_.size())
            Grow(count);
        // Reading little more than needed keeps what follows the items cut last small.
        const std::uint64_t wanted = std::max<std::uint64_t>(count - end_, ReadStep);
        std::size_t got = 0;
        try {
            got = source_->Read(buffer_.data() + end_, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                           {buffer_.size() - end_, sourceLeft_, wanted})));
        } catch (const std::exception&) {
            Damaged();
        }
        if (got == 0) {
            sourceLeft_ = 0;
            break;
        }
        end_ += got;
        if (sourceLeft_ != UINT64_MAX)
            sourceLeft_ -= got;
    }
    return end_ >= count;
}

bool TCacheFileReader::NextBlock() {
    // Every file written ends with the end marker, so data that stops before it was cut short.
    if (!Ensure(1))
        Damaged();
    const char marker = buffer_[pos_];
    if (marker == CacheFile::EndMarker) {
        if (!Ensure(CacheFile::EndSize) || ReadLittleEndian<std::uint32_t>(&buffer_[pos_ + 1]) != blocks_)
            Damaged();
        pos_ += CacheFile::EndSize;
        // Reading on to the end also lets a zip entry check its CRC.
        if (Ensure(1))
            Damaged();
        return false;
    }
    if (marker != CacheFile::BlockMarker || !Ensure(CacheFile::BlockHeaderSize))
        Damaged();
    const auto length = ReadLittleEndian<std::uint32_t>(&buffer_[pos_ + 1]);
    const auto crc = ReadLittleEndian<std::uint32_t>(&buffer_[pos_ + 5]);
    const std::size_t whole = CacheFile::BlockHeaderSize + length;
    if (length == 0 || length > CacheFile::MaxBlockSize ||
        (sourceLeft_ != UINT64_MAX && whole > end_ - pos_ + sourceLeft_) || !Ensure(whole))
        Damaged();
    const char* items = buffer_.data() + pos_ + CacheFile::BlockHeaderSize;
    if (crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(items), length) != crc)
        Damaged();
    itemSizes_.clear();
    nextItem_ = 0;
    for (std::size_t at = 0; at < length;) {
        const std::size_t item = CacheFile::MeasureItem(items + at, length - at);
        if (item == 0)
            Damaged();
        itemSizes_.push_back(item);
        at += item;
    }
    pos_ += CacheFile::BlockHeaderSize;
    ++blocks_;
    return true;
}

bool TCacheFileReader::HasItems() {
    if (finished_)
        return false;
    if (nextItem_ == itemSizes_.size() && !NextBlock()) {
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
        const char* item = buffer_.data() + pos_;
        size = itemSizes_[nextItem_++];
        pos_ += size;
        if (item[0] == CacheFile::RecordMarker) {
            if (!CacheFile::DecodeRecord(item, record))
                Damaged();
            return true;
        }
    }
    return false;
}

TCacheFileReader::TCutEnd TCacheFileReader::CutRecords(TRecordRun& run, std::size_t maxItems) {
    run.Starts.clear();
    try {
        if (!HasItems())
            return TCutEnd::End;
    } catch (const ECacheDamaged&) {
        finished_ = true;
        return TCutEnd::Damaged;
    }
    std::size_t cut = 0; // bytes of the items cut, from pos_
    while (run.Starts.size() < maxItems && nextItem_ < itemSizes_.size()) {
        run.Starts.push_back(pos_ + cut);
        cut += itemSizes_[nextItem_++];
    }
    run.Starts.push_back(pos_ + cut);
    // The run takes the buffer; what follows its items goes on in the run's old one.
    std::swap(run.Bytes, buffer_);
    const std::size_t restAt = pos_ + cut;
    const std::size_t rest = end_ - restAt;
    if (buffer_.size() < rest)
        buffer_.resize(std::max(rest, FirstBufferSize));
    if (rest > 0)
        std::memcpy(buffer_.data(), run.Bytes.data() + restAt, rest);
    pos_ = 0;
    end_ = rest;
    return TCutEnd::More;
}

} // namespace qfo
