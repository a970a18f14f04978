#include "platform/ZipFormat.h"

#include "platform/LittleEndian.h"

#include <algorithm>

namespace qfo::ZipFormat {

namespace {

constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint16_t VersionDeflate = 20;
constexpr std::uint16_t VersionZip64 = 45;
constexpr std::uint16_t MadeOnUnix = 3 << 8;
constexpr std::uint16_t FlagUtf8Name = 0x0800;
constexpr std::uint32_t RegularFileMode = 0100644;
// Room in the local header for the ZIP64 sizes; while they are not needed it is a padding field that
// readers pass over.
constexpr std::uint16_t PaddingExtraId = 0xA220;
constexpr std::uint16_t PaddingSignature = 0xA028;
constexpr std::uint16_t LocalExtraDataSize = 16;
constexpr std::size_t LocalExtraSize = 4 + LocalExtraDataSize;
constexpr std::uint16_t ChunkIndexExtraId = 0x6671;
// Leaves room for the ZIP64 field within the 64 KB of extra fields.
constexpr std::size_t MaxIndexedChunks = 16000;

std::uint16_t Version(const TEntry& entry) {
    return entry.NeedsZip64() ? VersionZip64 : VersionDeflate;
}

std::uint32_t Clamped(std::uint64_t value) {
    return value >= Overflow32 ? Overflow32 : static_cast<std::uint32_t>(value);
}

// The fields the local header and the directory header share, from the version needed to the name length.
void AppendCommonFields(std::string& out, const TEntry& entry, std::uint32_t compressedSize,
                        std::uint32_t size) {
    AppendLittleEndian(out, Version(entry));
    AppendLittleEndian(out, FlagUtf8Name);
    AppendLittleEndian(out, MethodDeflate);
    AppendLittleEndian(out, entry.DosTime);
    AppendLittleEndian(out, entry.DosDate);
    AppendLittleEndian(out, entry.Crc32);
    AppendLittleEndian(out, compressedSize);
    AppendLittleEndian(out, size);
    AppendLittleEndian(out, static_cast<std::uint16_t>(entry.Name.size()));
}

} // namespace

void SetModified(TEntry& entry, std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    // Zip dates begin in 1980.
    if (local.tm_year < 80) {
        local = std::tm{};
        local.tm_mday = 1;
        local.tm_year = 80;
    }
    entry.DosTime = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    entry.DosDate =
        static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

std::size_t LocalHeaderSize(const std::string& name) {
    return LocalHeaderFixedSize + name.size() + LocalExtraSize;
}

std::string LocalHeader(const TEntry& entry) {
    std::string out;
    AppendLittleEndian(out, LocalHeaderSignature);
    const bool zip64 = entry.NeedsZip64();
    AppendCommonFields(out, entry, zip64 ? Overflow32 : Clamped(entry.CompressedSize),
                       zip64 ? Overflow32 : Clamped(entry.Size));
    AppendLittleEndian(out, static_cast<std::uint16_t>(LocalExtraSize));
    out += entry.Name;
    if (zip64) {
        AppendLittleEndian(out, Zip64ExtraId);
        AppendLittleEndian(out, LocalExtraDataSize);
        AppendLittleEndian(out, entry.Size);
        AppendLittleEndian(out, entry.CompressedSize);
    } else {
        AppendLittleEndian(out, PaddingExtraId);
        AppendLittleEndian(out, LocalExtraDataSize);
        AppendLittleEndian(out, PaddingSignature);
        out.append(LocalExtraDataSize - sizeof PaddingSignature, '\0');
    }
    return out;
}

std::string Directory(const TEntry& entry, std::uint64_t directoryOffset) {
    // The ZIP64 field holds, in this order, only the sizes that do not fit in their 32-bit fields.
    std::string zip64Extra;
    if (entry.Size >= Overflow32)
        AppendLittleEndian(zip64Extra, entry.Size);
    if (entry.CompressedSize >= Overflow32)
        AppendLittleEndian(zip64Extra, entry.CompressedSize);
    std::string extra;
    if (!zip64Extra.empty()) {
        AppendLittleEndian(extra, Zip64ExtraId);
        AppendLittleEndian(extra, static_cast<std::uint16_t>(zip64Extra.size()));
        extra += zip64Extra;
    }
    const std::vector<std::uint32_t>& chunks = entry.Chunks.CompressedSizes;
    if (!chunks.empty() && chunks.size() <= MaxIndexedChunks) {
        AppendLittleEndian(extra, ChunkIndexExtraId);
        AppendLittleEndian(extra, static_cast<std::uint16_t>(4 * (1 + chunks.size())));
        AppendLittleEndian(extra, entry.Chunks.ChunkSize);
        for (const std::uint32_t compressedSize : chunks)
            AppendLittleEndian(extra, compressedSize);
    }

    std::string out;
    AppendLittleEndian(out, DirectoryHeaderSignature);
    AppendLittleEndian(out, static_cast<std::uint16_t>(MadeOnUnix | Version(entry)));
    AppendCommonFields(out, entry, Clamped(entry.CompressedSize), Clamped(entry.Size));
    AppendLittleEndian(out, static_cast<std::uint16_t>(extra.size()));
    AppendLittleEndian(out, std::uint16_t{0}); // comment length
    AppendLittleEndian(out, std::uint16_t{0}); // disk number
    AppendLittleEndian(out, std::uint16_t{0}); // internal attributes
    AppendLittleEndian(out, RegularFileMode << 16);
    AppendLittleEndian(out, std::uint32_t{0}); // local header offset
    out += entry.Name;
    out += extra;
    const std::uint64_t directorySize = out.size();

    const bool zip64End = entry.NeedsZip64() || directoryOffset >= Overflow32;
    if (zip64End) {
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        AppendLittleEndian(out, Zip64EndSignature);
        AppendLittleEndian(out, std::uint64_t{44}); // size of the rest of this record
        AppendLittleEndian(out, static_cast<std::uint16_t>(MadeOnUnix | VersionZip64));
        AppendLittleEndian(out, VersionZip64);
        AppendLittleEndian(out, std::uint32_t{0}); // this disk
        AppendLittleEndian(out, std::uint32_t{0}); // disk of the directory
        AppendLittleEndian(out, std::uint64_t{1}); // entries on this disk
        AppendLittleEndian(out, std::uint64_t{1}); // entries
        AppendLittleEndian(out, directorySize);
        AppendLittleEndian(out, directoryOffset);
        AppendLittleEndian(out, Zip64LocatorSignature);
        AppendLittleEndian(out, std::uint32_t{0}); // disk of the ZIP64 end record
        AppendLittleEndian(out, zip64EndOffset);
        AppendLittleEndian(out, std::uint32_t{1}); // disks
    }
    AppendLittleEndian(out, EndSignature);
    AppendLittleEndian(out, std::uint16_t{0}); // this disk
    AppendLittleEndian(out, std::uint16_t{0}); // disk of the directory
    AppendLittleEndian(out, std::uint16_t{1}); // entries on this disk
    AppendLittleEndian(out, std::uint16_t{1}); // entries
    AppendLittleEndian(out, static_cast<std::uint32_t>(directorySize));
    AppendLittleEndian(out, Clamped(directoryOffset));
    AppendLittleEndian(out, std::uint16_t{0}); // comment length
    return out;
}

std::optional<TChunkIndex> FindChunkIndex(const char* extra, std::size_t length, std::uint64_t size,
                                          std::uint64_t compressedSize) {
    std::optional<TChunkIndex> found;
    ForEachExtraField(extra, length, [&](std::uint16_t id, const char* data, std::size_t fieldLength) {
        if (id != ChunkIndexExtraId || fieldLength < 8 || fieldLength % 4 != 0)
            return;
        TChunkIndex index;
        index.ChunkSize = ReadLittleEndian<std::uint32_t>(data);
        std::uint64_t compressedSum = 0;
        std::uint32_t largest = 0;
        for (std::size_t at = 4; at < fieldLength; at += 4) {
            index.CompressedSizes.push_back(ReadLittleEndian<std::uint32_t>(data + at));
            compressedSum += index.CompressedSizes.back();
            largest = std::max(largest, index.CompressedSizes.back());
        }
        // The chunks must cover the data exactly, the last one holding what is left.
        const std::uint64_t count = index.CompressedSizes.size();
        // Deflate never grows data by more than a few bytes per stored block.
        if (index.ChunkSize == 0 || index.ChunkSize > MaxChunkSize || compressedSum != compressedSize ||
            largest > index.ChunkSize + index.ChunkSize / 16 + 1024 || size > count * index.ChunkSize ||
            size < (count - 1) * index.ChunkSize)
            return;
        found = std::move(index);
    });
    return found;
}

} // namespace qfo::ZipFormat
