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
    : FPath(path) {
    if (StartsWithPK(path)) {
        OpenZipEntry(path);
    } else {
        FFile = std::make_unique<TFileByteSource>(path);
        FSource = FFile.get();
        FSourceLeft = FFile->Size();
    }
    CheckHeader();
}

TCacheFileReader::~TCacheFileReader() = default;

void TCacheFileReader::OpenZipEntry(const std::filesystem::path& path) {
    try {
        FZip = std::make_unique<TZipEntryReader>(path);
    } catch (const std::exception&) {
        throw ECacheDamaged("Cache file not of the correct format");
    }
    if (FZip->EntryName() != path.filename().string())
        throw ECacheDamaged("Cache file not of the correct format");
    FSource = FZip.get();
    if (FZip->EntrySize() > 0)
        FSourceLeft = FZip->EntrySize();
}

void TCacheFileReader::CheckHeader() {
    bool whole = false;
    try {
        whole = Ensure(CacheFile::HeaderSize);
    } catch (const ECacheDamaged&) {
    }
    if (!whole || static_cast<std::uint8_t>(FBuffer[0]) != CacheFile::Signature.size() ||
        std::string_view(&FBuffer[1], CacheFile::Signature.size()) != CacheFile::Signature)
        throw ECacheDamaged("Cache file not of the correct format");
    const auto version = ReadLittleEndian<double>(&FBuffer[32]);
    if (!std::isfinite(version) || std::lround(version * 100) != std::lround(CacheFile::Version * 100))
        throw std::runtime_error("Cache file wrong version");
    FPos = CacheFile::HeaderSize;
}

void TCacheFileReader::Grow(std::size_t count) {
    std::uint64_t size = std::max<std::uint64_t>(2 * std::uint64_t{FBuffer.size()}, FirstBufferSize);
    // Never more than the source can still give, nor far more than is asked for.
    if (FSourceLeft != UINT64_MAX)
        size = std::min<std::uint64_t>(size, FEnd + FSourceLeft);
    size = std::min<std::uint64_t>(size, std::max<std::uint64_t>(count, FBuffer.size() + ReadStep));
    FBuffer.resize(static_cast<std::size_t>(size));
}

bool TCacheFileReader::Ensure(std::size_t count) {
    if (FEnd - FPos >= count)
        return true;
    if (FPos > 0) {
        std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
        FEnd -= FPos;
        FPos = 0;
    }
    while (FEnd < count && FSourceLeft > 0) {
        if (FEnd == FBuffer.size())
            Grow(count);
        // Reading little more than needed keeps what follows the items cut last small.
        const std::uint64_t wanted = std::max<std::uint64_t>(count - FEnd, ReadStep);
        std::size_t got = 0;
        try {
            got = FSource->Read(FBuffer.data() + FEnd, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                           {FBuffer.size() - FEnd, FSourceLeft, wanted})));
        } catch (const std::exception&) {
            Damaged();
        }
        if (got == 0) {
            FSourceLeft = 0;
            break;
        }
        FEnd += got;
        if (FSourceLeft != UINT64_MAX)
            FSourceLeft -= got;
    }
    return FEnd >= count;
}

bool TCacheFileReader::NextBlock() {
    // Every file written ends with the end marker, so data that stops before it was cut short.
    if (!Ensure(1))
        Damaged();
    const char marker = FBuffer[FPos];
    if (marker == CacheFile::EndMarker) {
        if (!Ensure(CacheFile::EndSize) || ReadLittleEndian<std::uint32_t>(&FBuffer[FPos + 1]) != FBlocks)
            Damaged();
        FPos += CacheFile::EndSize;
        // Reading on to the end also lets a zip entry check its CRC.
        if (Ensure(1))
            Damaged();
        return false;
    }
    if (marker != CacheFile::BlockMarker || !Ensure(CacheFile::BlockHeaderSize))
        Damaged();
    const auto length = ReadLittleEndian<std::uint32_t>(&FBuffer[FPos + 1]);
    const auto crc = ReadLittleEndian<std::uint32_t>(&FBuffer[FPos + 5]);
    const std::size_t whole = CacheFile::BlockHeaderSize + length;
    if (length == 0 || length > CacheFile::MaxBlockSize ||
        (FSourceLeft != UINT64_MAX && whole > FEnd - FPos + FSourceLeft) || !Ensure(whole))
        Damaged();
    const char* items = FBuffer.data() + FPos + CacheFile::BlockHeaderSize;
    if (crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(items), length) != crc)
        Damaged();
    FItemSizes.clear();
    FNextItem = 0;
    for (std::size_t at = 0; at < length;) {
        const std::size_t item = CacheFile::MeasureItem(items + at, length - at);
        if (item == 0)
            Damaged();
        FItemSizes.push_back(item);
        at += item;
    }
    FPos += CacheFile::BlockHeaderSize;
    ++FBlocks;
    return true;
}

bool TCacheFileReader::HasItems() {
    if (FFinished)
        return false;
    if (FNextItem == FItemSizes.size() && !NextBlock()) {
        FFinished = true;
        return false;
    }
    return true;
}

void TCacheFileReader::Damaged() const {
    throw ECacheDamaged("Cache file damaged (" + FPath.string() + ")");
}

bool TCacheFileReader::ReadRecord(TLogDataRec& record, std::size_t& size) {
    while (HasItems()) {
        const char* item = FBuffer.data() + FPos;
        size = FItemSizes[FNextItem++];
        FPos += size;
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
        FFinished = true;
        return TCutEnd::Damaged;
    }
    std::size_t cut = 0; // bytes of the items cut, from FPos
    while (run.Starts.size() < maxItems && FNextItem < FItemSizes.size()) {
        run.Starts.push_back(FPos + cut);
        cut += FItemSizes[FNextItem++];
    }
    run.Starts.push_back(FPos + cut);
    // The run takes the buffer; what follows its items goes on in the run's old one.
    std::swap(run.Bytes, FBuffer);
    const std::size_t restAt = FPos + cut;
    const std::size_t rest = FEnd - restAt;
    if (FBuffer.size() < rest)
        FBuffer.resize(std::max(rest, FirstBufferSize));
    if (rest > 0)
        std::memcpy(FBuffer.data(), run.Bytes.data() + restAt, rest);
    FPos = 0;
    FEnd = rest;
    return TCutEnd::More;
}

} // namespace qfo
