#include "platform/ZipEntryReader.h"

#include "platform/LittleEndian.h"
#include "platform/ZipWriter.h"
#include "support/RunPython.h"
#include "support/TestFolders.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qfo {
namespace {

std::string PageLines(std::size_t size) {
    std::string data;
    for (std::uint64_t i = 0; data.size() < size; ++i)
        data += "/page" + std::to_string(i * 7919 % 100000) + " " + std::to_string(i) + "\n";
    data.resize(size);
    return data;
}

// Reads in blocks of `block` bytes until the end or an error; true when the end was reached.
bool ReadAll(TZipEntryReader& reader, std::string& data, std::size_t block = 1 << 20) {
    std::string buffer(block, '\0');
    try {
        while (const std::size_t got = reader.Read(buffer.data(), buffer.size()))
            data.append(buffer.data(), got);
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Damaged zip archive"), std::string::npos) << error.what();
        return false;
    }
    return true;
}

// The same through ReadChunk, every chunk held to the end: the data of chunks handed out stays as it was.
bool ReadAllChunks(TZipEntryReader& reader, std::string& data) {
    std::vector<TPieceView> held;
    bool whole = true;
    try {
        while (true) {
            TPieceView chunk = reader.ReadChunk();
            if (chunk.Size == 0)
                break;
            held.push_back(std::move(chunk));
        }
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Damaged zip archive"), std::string::npos) << error.what();
        whole = false;
    }
    for (const TPieceView& chunk : held)
        data.append(chunk.Data, chunk.Size);
    return whole;
}

// Zips `data` as the entry "entry" with the program's writer and returns the file's bytes.
std::string WriteZip(const std::string& path, const std::string& data) {
    TZipWriter zip(path, "entry", 1);
    zip.Write(data.data(), data.size());
    zip.Close();
    return test::ReadFile(path);
}

TEST(ZipEntryReader, ReadsEntriesOfAnotherWriterWithAndWithoutSizesInTheHeader) {
    test::TTempFolder folder;
    const std::string data = PageLines(300'000);
    const std::string source = folder / "data";
    test::WriteFile(source, data);
    // Python's writer: sizes in the header, ZIP64 sizes in the header, or (on a stream it cannot seek
    // back in) a data descriptor after the data.
    const char* const script = R"(
import sys, zipfile
class Stream:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
src, dst, how = sys.argv[1:4]
out = open(dst, 'wb')
z = zipfile.ZipFile(Stream(out) if how == 'stream' else out, 'w', zipfile.ZIP_DEFLATED)
if how == 'zip64':
    with z.open('e.cache', 'w', force_zip64=True) as e:
        e.write(open(src, 'rb').read())
else:
    z.write(src, 'e.cache')
z.close()
out.close()
)";
    const struct {
        const char* how;
        std::uint64_t statedSize;
    } cases[] = {{"sizes", data.size()}, {"zip64", data.size()}, {"stream", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string path = folder / "e.zip";
        ASSERT_EQ(test::RunPython(script, {source, path, c.how}).ExitCode, 0);
        TZipEntryReader reader(path);
        EXPECT_EQ(reader.EntryName(), "e.cache");
        EXPECT_EQ(reader.EntrySize(), c.statedSize);
        std::string read;
        EXPECT_TRUE(ReadAll(reader, read, 65536));
        EXPECT_EQ(read, data);
    }
}

TEST(ZipEntryReader, DamageIsReportedAfterTheDataBeforeIt) {
    test::TTempFolder folder;
    const std::string data = PageLines(5'000'000);
    const std::string path = folder / "good.zip";
    const std::string good = WriteZip(path, data);
    const std::size_t dataStart = 30 + 5 + 20;
    const auto withNumber = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const auto crc = ReadLittleEndian<std::uint32_t>(good.data() + 14);
    const auto size = ReadLittleEndian<std::uint32_t>(good.data() + 22);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    const struct {
        const char* what;
        std::string bytes;
        bool someDataFirst;
        bool dataIntact; // a changed literal shows only in the CRC at the end
    } cases[] = {
        {"cut in the middle of the data", good.substr(0, good.size() / 2), true, true},
        {"cut just after the header", good.substr(0, dataStart + 1), false, true},
        {"wrong CRC", withNumber(14, crc ^ 1), true, true},
        {"stated size too small", withNumber(22, size - 1), true, true},
        {"stated size too large", withNumber(22, size + 1), true, true},
        {"a changed byte", flipped, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(path, c.bytes);
        TZipEntryReader reader(path);
        std::string read;
        EXPECT_FALSE(ReadAll(reader, read));
        if (c.dataIntact) {
            EXPECT_TRUE(read == data.substr(0, read.size())) << "what came out is the start of the data";
        }
        EXPECT_EQ(!read.empty(), c.someDataFirst);
        EXPECT_LT(read.size(), data.size());
    }
}

// The compressed chunk sizes that the directory lists, as the file holds them.
std::size_t ChunkIndexAt(const std::string& zip) {
    const std::size_t at = zip.rfind(std::string("\x71\x66", 2));
    EXPECT_NE(at, std::string::npos);
    return at + 8;
}

TEST(ZipEntryReader, ChunksListedInTheDirectoryAreCheckedOneByOne) {
    test::TTempFolder folder;
    const std::string data = PageLines(5'500'000);
    const std::string path = folder / "chunks.zip";
    const std::string good = WriteZip(path, data);
    const std::size_t index = ChunkIndexAt(good);
    // Moves `shift` bytes from the third chunk to the fourth: the sizes still add up.
    const auto moved = [&](std::int32_t shift) {
        std::string bytes = good;
        const auto third = ReadLittleEndian<std::uint32_t>(bytes.data() + index + 8);
        const auto fourth = ReadLittleEndian<std::uint32_t>(bytes.data() + index + 12);
        const std::uint32_t sizes[] = {third - shift, fourth + shift};
        std::memcpy(bytes.data() + index + 8, sizes, sizeof sizes);
        return bytes;
    };
    std::string notAddingUp = good;
    notAddingUp[index] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
        std::size_t before; // bytes handed out before the error
    } cases[] = {
        {"intact", good, true, data.size()},
        {"a chunk shorter than listed", moved(10), false, 2 << 20},
        {"a chunk longer than listed", moved(-10), false, 2 << 20},
        {"a list that does not add up is passed over", notAddingUp, true, data.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(path, c.bytes);
        for (const unsigned threads : {0u, 1u, 3u}) {
            TZipEntryReader reader(path, threads);
            std::string read;
            const bool whole = ReadAll(reader, read, 100'000);
            EXPECT_EQ(read.size(), threads == 0 || c.whole ? data.size() : c.before) << threads;
            EXPECT_TRUE(read == data.substr(0, read.size()));
            EXPECT_EQ(whole, threads == 0 || c.whole) << threads;
            if (threads > 0) {
                TZipEntryReader chunks(path, threads);
                ASSERT_EQ(chunks.InChunks(), c.bytes != notAddingUp);
                if (!chunks.InChunks())
                    continue;
                std::string held;
                EXPECT_EQ(ReadAllChunks(chunks, held), c.whole) << threads;
                EXPECT_EQ(held.size(), c.whole ? data.size() : c.before) << threads;
                EXPECT_TRUE(held == data.substr(0, held.size()));
            }
        }
    }
}

TEST(ZipEntryReader, AFileThatDoesNotBeginWithADeflatedEntryIsRefused) {
    test::TTempFolder folder;
    const std::string path = folder / "x.zip";
    const std::string good = WriteZip(path, "");
    std::string stored = good;
    stored[8] = 0; // method: stored
    std::string encrypted = good;
    encrypted[6] |= 1;
    for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 short"), good.substr(0, 40),
                                     stored, encrypted, std::string("plain text, not an archive at all")}) {
        test::WriteFile(path, bytes);
        EXPECT_THROW(TZipEntryReader{path}, std::runtime_error) << bytes.size();
    }
    EXPECT_THROW(TZipEntryReader{folder / "missing.zip"}, std::runtime_error);
}

} // namespace
} // namespace qfo
