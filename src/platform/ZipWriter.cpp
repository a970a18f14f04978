#include "platform/ZipWriter.h"

#include <ctime>

namespace qfo {

TZipWriter::TZipWriter(const std::filesystem::path& path, const std::string& entryName, int compressionLevel,
                       unsigned threads)
    : FFile(path)
    , FDeflater(compressionLevel, threads,
                [this](const char* data, std::size_t size) { FFile.Write(data, size); }) {
    FEntry.Name = entryName;
    ZipFormat::SetModified(FEntry, std::time(nullptr));
    // Written again once the sizes are known.
    const std::string header = ZipFormat::LocalHeader(FEntry);
    FFile.Write(header.data(), header.size());
}

void TZipWriter::Write(const char* data, std::size_t size) {
    FDeflater.Write(data, size);
}

void TZipWriter::Close() {
    FDeflater.Finish();
    FEntry.Crc32 = FDeflater.Crc32();
    FEntry.Size = FDeflater.InputSize();
    FEntry.CompressedSize = FDeflater.OutputSize();
    if (FDeflater.ChunkSize() <= ZipFormat::MaxChunkSize) {
        FEntry.Chunks.ChunkSize = static_cast<std::uint32_t>(FDeflater.ChunkSize());
        FEntry.Chunks.CompressedSizes = FDeflater.CompressedChunkSizes();
    }
    const std::string directory =
        ZipFormat::Directory(FEntry, ZipFormat::LocalHeaderSize(FEntry.Name) + FEntry.CompressedSize);
    FFile.Write(directory.data(), directory.size());
    const std::string header = ZipFormat::LocalHeader(FEntry);
    FFile.WriteAt(0, header.data(), header.size());
    FFile.Close();
}

} // namespace qfo
