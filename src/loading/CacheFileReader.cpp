#include "loading/CacheFileReader.h"

#include "loading/CacheFileFormat.h"
#include "loading/LogLineParser.h"
#include "platform/FileByteSource.h"
#include "platform/ZipEntryReader.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qfo {

namespace {

constexpr std::size_t BlockSize = 1 << 20;
// No text of a parsed line is longer than the line.
constexpr std::size_t MaxTextLength = TLogLineParser::MaxLineLength;
// Day numbers of the years 1 to 9999.
constexpr double MinTime = -693594;
constexpr double MaxTime = 2958466;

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
    if (FZip->EntrySize() > 0)
        FSourceLeft = FZip->EntrySize();
}

void TCacheFileReader::CheckHeader() {
    if (!Ensure(CacheFile::HeaderSize) ||
        static_cast<std::uint8_t>(FBuffer[0]) != CacheFile::Signature.size() ||
        std::string_view(&FBuffer[1], CacheFile::Signature.size()) != CacheFile::Signature)
        throw std::runtime_error("Cache file not of the correct format");
    double version = 0;
    std::memcpy(&version, &FBuffer[32], sizeof version);
    if (!std::isfinite(version) || std::lround(version * 100) != std::lround(CacheFile::Version * 100))
        throw std::runtime_error("Cache file wrong version");
    FPos = CacheFile::HeaderSize;
}

bool TCacheFileReader::Ensure(std::size_t count) {
    if (FEnd - FPos >= count)
        return true;
    if (FPos > 0) {
        std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
        FBufferStart += FPos;
        FEnd -= FPos;
        FPos = 0;
    }
    if (count > FBuffer.size())
        FBuffer.resize(count);
    while (FEnd < count && FSourceLeft > 0) {
        std::size_t got = 0;
        try {
            got = FSource->Read(FBuffer.data() + FEnd, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                           FBuffer.size() - FEnd, FSourceLeft)));
        } catch (const std::exception&) {
            Damaged();
        }
        if (got == 0)
            break;
        FEnd += got;
        if (FSourceLeft != UINT64_MAX)
            FSourceLeft -= got;
    }
    return FEnd >= count;
}

void TCacheFileReader::Need(std::size_t count) {
    if (!Ensure(count))
        Damaged();
}

void TCacheFileReader::Damaged() const {
    throw std::runtime_error("Cache file damaged (" + FPath.string() + ")");
}

std::uint8_t TCacheFileReader::Byte() {
    Need(1);
    return static_cast<std::uint8_t>(FBuffer[FPos++]);
}

template <typename T>
T TCacheFileReader::Number() {
    static_assert(std::endian::native == std::endian::little, "cache files are read little-endian");
    Need(sizeof(T));
    T value;
    std::memcpy(&value, FBuffer.data() + FPos, sizeof(T));
    FPos += sizeof(T);
    return value;
}

void TCacheFileReader::String(std::string& text) {
    const auto length = Number<std::uint32_t>();
    const std::uint64_t left = FSourceLeft == UINT64_MAX ? UINT64_MAX : FSourceLeft + (FEnd - FPos);
    if (length > MaxTextLength || length > left)
        Damaged();
    Need(length);
    text.assign(FBuffer.data() + FPos, length);
    FPos += length;
}

bool TCacheFileReader::ReadRecord(TLogDataRec& r, std::size_t& size) {
    if (FFinished)
        return false;
    const std::uint64_t start = Position();
    // Every file written ends with the terminator, so data that stops before it was cut short.
    const std::uint8_t marker = Byte();
    if (marker == static_cast<std::uint8_t>(CacheFile::Terminator)) {
        FFinished = true;
        return false;
    }
    if (marker != static_cast<std::uint8_t>(CacheFile::RecordMarker))
        Damaged();
    r.Time = Number<double>();
    if (!(r.Time >= MinTime && r.Time < MaxTime))
        Damaged();
    Need(r.ClientIP.Bytes.size());
    std::memcpy(r.ClientIP.Bytes.data(), FBuffer.data() + FPos, r.ClientIP.Bytes.size());
    FPos += r.ClientIP.Bytes.size();
    String(r.ClientHost);
    const std::uint8_t isIP = Byte();
    String(r.UserName);
    r.Method = Byte();
    if (isIP > 1 || r.Method > MethodOther)
        Damaged();
    r.ClientIsIP = isIP == 1;
    String(r.UriStem);
    String(r.UriQuery);
    r.Status = Number<std::int32_t>();
    r.Reserved1 = Number<std::int32_t>();
    r.BytesSent = Number<std::int64_t>();
    r.Reserved2 = Number<std::int32_t>();
    r.TimeTaken = Number<std::int32_t>();
    r.Reserved3 = Byte();
    String(r.Reserved4);
    String(r.UserAgent);
    String(r.Cookie);
    String(r.Referrer);
    size = static_cast<std::size_t>(Position() - start);
    return true;
}

} // namespace qfo
