#pragma once

#include "platform/BytePieces.h"
#include "platform/ByteSource.h"
#include "platform/FileByteSource.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

class TParallelInflater;
class TRawInflateStream;

// Streams the deflated entry at the start of a zip archive, reading the file in large blocks. When the
// directory lists the chunks that the data was deflated in, `threads` chunks are inflated at once on the
// shared pool (platform/Tasks.h); otherwise the entry is read from its local header alone, so the data
// before a cut is still read when the archive's end is missing. The data is checked against the entry's CRC
// and size in the read that reaches its end.
class TZipEntryReader : public TByteSource {
public:
    static constexpr unsigned DefaultThreads = 2;

    // Raises std::runtime_error when the file cannot be opened or does not begin with a deflated entry.
    explicit TZipEntryReader(const std::filesystem::path& path, unsigned threads = DefaultThreads);
    ~TZipEntryReader() override;
    TZipEntryReader(const TZipEntryReader&) = delete;
    TZipEntryReader& operator=(const TZipEntryReader&) = delete;

    const std::string& EntryName() const { return entryName_; }
    // The unpacked size the local header states; 0 when it leaves it to a descriptor after the data.
    std::uint64_t EntrySize() const { return sizeKnown_ ? entrySize_ : 0; }
    // Raises std::runtime_error when the data is damaged or ends early. Data that inflated before damage is
    // handed out first; the next call raises.
    std::size_t Read(char* dest, std::size_t size) override;
    // The entry is inflated in chunks (see above), which ReadChunk hands out.
    bool InChunks() const { return chunks_ != nullptr; }
    // The rest of the next chunk, held rather than copied (InChunks only); empty at the end. Raises as Read.
    TPieceView ReadChunk();

private:
    void ReadLocalHeader();
    // The chunked reading, when the directory header that follows the data lists the chunks.
    void OpenChunks(unsigned threads);
    std::size_t ReadChunks(char* dest, std::size_t size);
    // Counts the bytes a chunk read handed out and checks the entry after the last.
    void ChunksHandedOut(std::size_t produced);
    std::size_t ReadStream(char* dest, std::size_t size);
    // Makes at least `count` bytes of input available; false when the file ends before.
    bool FillInput(std::size_t count);
    void Consume(std::size_t count);
    // Runs the data's end through the inflater once every byte the header states has been handed out.
    void InflateToEnd();
    void CheckEnd();
    [[noreturn]] void Damaged(const std::string& what) const;

    std::filesystem::path path_;
    TFileByteSource file_;
    std::vector<char> input_;
    std::unique_ptr<TRawInflateStream> inflate_; // its input is the unread part of input_
    std::unique_ptr<TParallelInflater> chunks_;
    std::string entryName_;
    bool zip64_ = false;
    bool descriptor_ = false; // CRC and sizes follow the data
    bool sizeKnown_ = false;
    std::uint64_t entrySize_ = 0;
    std::uint64_t compressedSize_ = 0;
    std::uint64_t dataOffset_ = 0;
    std::uint32_t expectedCrc_ = 0;
    std::uint32_t crc_ = 0;
    std::uint64_t handedOut_ = 0;
    bool ended_ = false;
    std::exception_ptr pendingError_;
};

} // namespace qfo
