/*
 * Streams one deflated entry into a new zip archive. The constructor writes a provisional local
 * header, and the deflater passes compressed bytes straight to the file as they come. Close writes
 * the central directory after the data, then writes the header again at offset 0 with the final
 * CRC and sizes. No Write may follow Close.
 */
#include "platform/ZipWriter.h"

#include <ctime>

namespace qfo {

// The deflater's callback writes to file_, which works only because file_ is declared, and so
// built, before deflater_.
TZipWriter::TZipWriter(const std::filesystem::path& path, const std::string& entryName, int compressionLevel,
                       unsigned threads)
    : file_(path)
    , deflater_(compressionLevel, threads,
                [this](const char* data, std::size_t size) { file_.Write(data, size); }) {
    entry_.Name = entryName;
    ZipFormat::SetModified(entry_, std::time(nullptr));
    // Written again once the sizes are known.
    const std::string header = ZipFormat::LocalHeader(entry_);
    file_.Write(header.data(), header.size());
}

void TZipWriter::Write(const char* data, std::size_t size) {
    deflater_.Write(data, size);
}

void TZipWriter::WriteSummed(const char* data, std::size_t size, std::uint32_t crc32) {
    deflater_.WriteSummed(data, size, crc32);
}

void TZipWriter::Close() {
    deflater_.Finish();
    entry_.Crc32 = deflater_.Crc32();
    entry_.Size = deflater_.InputSize();
    entry_.CompressedSize = deflater_.OutputSize();
    // A chunk table goes into the entry only when the deflater's chunk size fits ZipFormat's
    // limit; otherwise the entry has none.
    if (deflater_.ChunkSize() <= ZipFormat::MaxChunkSize) {
        entry_.Chunks.ChunkSize = static_cast<std::uint32_t>(deflater_.ChunkSize());
        entry_.Chunks.CompressedSizes = deflater_.CompressedChunkSizes();
    }
    // The directory lands right after the local header and the compressed data, so its offset is
    // their two sizes added.
    const std::string directory =
        ZipFormat::Directory(entry_, ZipFormat::LocalHeaderSize(entry_.Name) + entry_.CompressedSize);
    file_.Write(directory.data(), directory.size());
    const std::string header = ZipFormat::LocalHeader(entry_);
    file_.WriteAt(0, header.data(), header.size());
    file_.Close();
}

} // namespace qfo
