/*
 * Reads a cache file, plain or stored as the one entry of a zip archive, through a single byte
 * buffer. The file's first two bytes choose the source, and the 40-byte header is checked before
 * any record. Records are then either decoded one at a time or cut into runs that take over the
 * buffer. FPos marks where unread data starts and FEnd where buffered data ends. Ensure compacts
 * and refills the buffer, and FSourceLeft, when known, lets a cut-off record be called damaged
 * without reading. Once the terminator is seen, FFinished stays set and both readers report the
 * end.
 */
#include "loading/CacheFileReader.h"

#include "loading/CacheFileFormat.h"
#include "platform/FileByteSource.h"
#include "platform/ZipEntryReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qfo {

namespace {

constexpr std::size_t BlockSize = 1 << 20;
constexpr std::uint64_t ReadStep = 1 << 16;

// A zip archive starts with "PK". A file shorter than two bytes reads as plain and then fails the
// header check.
bool StartsWithPK(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'P' && magic[1] == 'K';
}

} // namespace

TCacheFileReader::TCacheFileReader(const std::filesystem::path& path)
    : FPath(path)
    , FBuffer(BlockSize) {
    if (StartsWithPK(path)) {
        OpenZipEntry(path);
    } else {
        FFile = std::make_unique<TFileByteSource>(path);
        FSource = FFile.get();
        // A plain file's size is known, so a record that needs more bytes than remain is found to
        // be damaged without reading.
        FSourceLeft = FFile->Size();
    }
    CheckHeader();
}

TCacheFileReader::~TCacheFileReader() = default;

void TCacheFileReader::OpenZipEntry(const std::filesystem::path& path) {
    try {
        FZip = std::make_unique<TZipEntryReader>(path);
    } catch (const std::exception&) {
        throw std::runtime_error("Cache file not of the correct format");
    }
    if (FZip->EntryName() != path.filename().string())
        throw std::runtime_error("Cache file not of the correct format");
    FSource = FZip.get();
    // An entry size of zero is treated as unknown, which leaves FSourceLeft at UINT64_MAX so reads
    // go on until the source returns nothing.
    if (FZip->EntrySize() > 0)
        FSourceLeft = FZip->EntrySize();
}

void TCacheFileReader::CheckHeader() {
    if (!Ensure(CacheFile::HeaderSize) ||
        static_cast<std::uint8_t>(FBuffer[0]) != CacheFile::Signature.size() ||
        std::string_view(&FBuffer[1], CacheFile::Signature.size()) != CacheFile::Signature)
        throw std::runtime_error("Cache file not of the correct format");
    double version = 0;
    // The version follows the length byte, the 30 signature characters and the zero byte, so it
    // sits at byte 32. Comparing hundredths accepts 1.004 as 1.0, since both round to 100.
    std::memcpy(&version, &FBuffer[32], sizeof version);
    if (!std::isfinite(version) || std::lround(version * 100) != std::lround(CacheFile::Version * 100))
        throw std::runtime_error("Cache file wrong version");
    FPos = CacheFile::HeaderSize;
}

bool TCacheFileReader::Ensure(std::size_t count) {
    if (FEnd - FPos >= count)
        return true;
    // Moves the unread bytes to the front so the whole buffer is free for reading; this is how a
    // record a caller has measured can move.
    if (FPos > 0) {
        std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
        FEnd -= FPos;
        FPos = 0;
    }
    if (count > FBuffer.size()) {
        // Doubling keeps growing a buffer of many records linear, but never past what the source holds.
        const std::uint64_t held = FSourceLeft == UINT64_MAX ? UINT64_MAX : FEnd + FSourceLeft;
        // For example, a 1 MiB buffer asked for 1.5 MiB grows to 2 MiB when the source size is
        // unknown, but to exactly 1.5 MiB when only 1.2 MiB is held in all.
        FBuffer.resize(std::max<std::uint64_t>(count, std::min<std::uint64_t>(2 * FBuffer.size(), held)));
    }
    while (FEnd < count && FSourceLeft > 0) {
        // Reading little more than needed keeps what follows the records cut last small.
        const std::uint64_t wanted = std::max(count - FEnd, ReadStep);
        std::size_t got = 0;
        try {
            // Each read is capped by free space, by what the source still holds and by the amount
            // wanted; a source error is reported as damage.
            got = FSource->Read(FBuffer.data() + FEnd, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                           {FBuffer.size() - FEnd, FSourceLeft, wanted})));
        } catch (const std::exception&) {
            Damaged();
        }
        // A source that returns nothing ends the loop, so an unknown size cannot spin forever.
        if (got == 0)
            break;
        FEnd += got;
        if (FSourceLeft != UINT64_MAX)
            FSourceLeft -= got;
    }
    return FEnd >= count;
}

bool TCacheFileReader::WholeRecord(std::size_t at, std::size_t& length) {
    for (;;) {
        // Measured from FPos on every pass, because Ensure may have moved the bytes to the
        // buffer's start.
        switch (CacheFile::MeasureRecord(FBuffer.data() + FPos + at, FEnd - FPos - at, length)) {
        case CacheFile::TRecordExtent::Whole:
            return true;
        case CacheFile::TRecordExtent::End:
            return false;
        case CacheFile::TRecordExtent::Damaged:
            // Damaged never returns, so this case never falls into the next one.
            Damaged();
        case CacheFile::TRecordExtent::Short: {
            // Every file written ends with the terminator, so data that stops before it was cut short.
            const std::uint64_t needed = std::uint64_t{at} + length;
            // When the source's remaining size is known and cannot cover the bytes needed, the
            // record is damage at once, with no reading.
            if ((FSourceLeft != UINT64_MAX && needed > FEnd - FPos + FSourceLeft) ||
                !Ensure(static_cast<std::size_t>(needed)))
                Damaged();
            // Measures again after Ensure; the record can still be short if only its next length
            // field has become readable.
            break;
        }
        }
    }
}

void TCacheFileReader::Damaged() const {
    throw std::runtime_error("Cache file damaged (" + FPath.string() + ")");
}

bool TCacheFileReader::ReadRecord(TLogDataRec& record, std::size_t& size) {
    if (FFinished)
        return false;
    // At the terminator, FFinished makes later calls return false without touching the buffer.
    if (!WholeRecord(0, size)) {
        FFinished = true;
        return false;
    }
    if (!CacheFile::DecodeRecord(FBuffer.data() + FPos, record))
        Damaged();
    // FPos advances only after a successful decode.
    FPos += size;
    return true;
}

TCacheFileReader::TCutEnd TCacheFileReader::CutRecords(TRecordRun& run, std::size_t maxRecords) {
    run.Starts.clear();
    if (FFinished)
        return TCutEnd::End;
    TCutEnd end = TCutEnd::More;
    std::size_t cut = 0; // bytes of the records cut, from FPos
    try {
        while (run.Starts.size() < maxRecords) {
            std::size_t length = 0;
            if (!WholeRecord(cut, length)) {
                FFinished = true;
                end = TCutEnd::End;
                break;
            }
            run.Starts.push_back(cut);
            cut += length;
        }
    } catch (const std::runtime_error&) {
        end = TCutEnd::Damaged;
    }
    // The final entry is the end of the last record, so Count() is one less than the number of
    // starts.
    run.Starts.push_back(cut);
    // Growing the buffer may have moved the records, so their starts are taken from where they are now.
    if (FPos > 0) {
        for (std::size_t& start : run.Starts)
            start += FPos;
    }
    // The run takes the buffer; what follows its records goes on in the run's old one.
    std::swap(run.Bytes, FBuffer);
    // Example: with FPos 40, 500 bytes cut and FEnd 1000, the 460 bytes from offset 540 are copied
    // to the front of the other buffer.
    const std::size_t restAt = FPos + cut;
    const std::size_t rest = FEnd - restAt;
    // The buffer is kept at least a block long so the next Ensure has room to read.
    if (FBuffer.size() < std::max(rest, BlockSize))
        FBuffer.resize(std::max(rest, BlockSize));
    std::memcpy(FBuffer.data(), run.Bytes.data() + restAt, rest);
    FPos = 0;
    FEnd = rest;
    return end;
}

} // namespace qfo
