#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qfo {

// The records of a zip archive with a single deflated entry at its start: the local header, the central
// directory and the end records. ZIP64 fields and records are used only when a size passes 4 GiB.
// When the entry's data was deflated in chunks that each inflate alone, the directory header also lists the
// chunks' compressed sizes in an extra field of its own, which other readers pass over.
namespace ZipFormat {

inline constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t DataDescriptorSignature = 0x08074b50;
inline constexpr std::uint16_t MethodDeflate = 8;
inline constexpr std::uint16_t FlagEncrypted = 0x0001;
inline constexpr std::uint16_t FlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t Zip64ExtraId = 0x0001;
inline constexpr std::uint32_t Overflow32 = 0xFFFFFFFF;
inline constexpr std::size_t LocalHeaderFixedSize = 30;
inline constexpr std::size_t DirectoryHeaderFixedSize = 46;
inline constexpr std::uint32_t DirectoryHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t MaxChunkSize = 64 << 20;

// Every chunk but the last unpacks to ChunkSize bytes.
struct TChunkIndex {
    std::uint32_t ChunkSize = 0;
    std::vector<std::uint32_t> CompressedSizes;
};

struct TEntry {
    std::string Name; // UTF-8
    std::uint32_t Crc32 = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t Size = 0;
    std::uint16_t DosTime = 0;
    std::uint16_t DosDate = 0;
    TChunkIndex Chunks; // none when empty

    bool NeedsZip64() const { return CompressedSize >= Overflow32 || Size >= Overflow32; }
};

// Sets the entry's date and time fields from a time, in local time as zip tools read them.
void SetModified(TEntry& entry, std::time_t time);

// The local header; its length depends on the name only, so it can be written before the sizes are known
// and written again over itself once they are.
std::string LocalHeader(const TEntry& entry);
std::size_t LocalHeaderSize(const std::string& name);

// The central directory, starting at directoryOffset, and the end records; the entry's local header is at 0.
// A chunk index too long for an extra field is left out.
std::string Directory(const TEntry& entry, std::uint64_t directoryOffset);

// Calls visit(id, data, length) for each field of an extra-fields block; stops at a field that overruns it.
template <typename F>
void ForEachExtraField(const char* extra, std::size_t length, F visit);

// The chunk index of a directory header's extra fields, when there is one that fits the entry's sizes.
std::optional<TChunkIndex> FindChunkIndex(const char* extra, std::size_t length, std::uint64_t size,
                                          std::uint64_t compressedSize);

template <typename F>
void ForEachExtraField(const char* extra, std::size_t length, F visit) {
    const char* const end = extra + length;
    while (end - extra >= 4) {
        std::uint16_t id = 0;
        std::uint16_t fieldLength = 0;
        std::memcpy(&id, extra, 2);
        std::memcpy(&fieldLength, extra + 2, 2);
        extra += 4;
        if (fieldLength > end - extra)
            return;
        visit(id, extra, std::size_t{fieldLength});
        extra += fieldLength;
    }
}

} // namespace ZipFormat

} // namespace qfo
