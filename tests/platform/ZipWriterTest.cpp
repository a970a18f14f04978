/*
 * Writes a single zip entry through TZipWriter in uneven pieces, then reads it back through three
 * readers: the project's archive reader, its own single-entry zip reader, and Python's zipfile
 * module, whose testzip checks every entry's CRC. Cases cover an empty entry, one byte, and data
 * spanning several chunks, both with worker threads and with a threads count of 0. A file that
 * cannot be created must raise an error that names its path.
 */
#include "platform/ZipWriter.h"

#include "platform/ArchiveReader.h"
#include "platform/ZipEntryReader.h"
#include "support/RunPython.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Reads in 64 KiB blocks until Read returns 0, so an empty entry yields an empty string.
std::string ReadEntry(TByteSource& source) {
    std::string data;
    std::string block(1 << 16, '\0');
    while (const std::size_t got = source.Read(block.data(), block.size()))
        data.append(block.data(), got);
    return data;
}

// Gives data that is deterministic but not one repeated byte: numbers i*7919 mod 100000, each
// followed by a semicolon, cut to exactly size bytes. For example, i = 0, 1, 2 give
// "0;7919;15838;", and size 0 never enters the loop.
std::string NumberedData(std::size_t size) {
    std::string data;
    for (std::uint64_t i = 0; data.size() < size; ++i)
        data += std::to_string(i * 7919 % 100000) + ";";
    data.resize(size);
    return data;
}

void WriteZip(const std::string& path, const std::string& name, const std::string& data, unsigned threads) {
    // Pieces of 300,001 bytes: 3,500,000 bytes arrive as eleven full pieces and one piece of
    // 199,989, and 2,100,000 bytes as seven exact pieces.
    TZipWriter zip(path, name, 1, threads);
    // Uneven pieces, so chunks end inside them.
    for (std::size_t at = 0; at < data.size(); at += 300'001)
        zip.Write(data.data() + at, std::min<std::size_t>(300'001, data.size() - at));
    // Every reader below opens the file only after Close has returned.
    zip.Close();
}

// Python's own zip reader: tests every entry and prints its name and size.
const char* const PythonListing = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for i in z.infolist():
        print(i.filename, i.file_size)
)";

TEST(ZipWriter, OneEntryReadsBackThroughIndependentReaders) {
    test::TTempFolder folder;
    const struct {
        const char* what;
        std::size_t size;
        unsigned threads;
    } cases[] = {
        {"empty", 0, 3},
        {"one byte", 1, 3},
        {"several chunks on threads", 3'500'000, 3},
        {"several chunks on the caller's thread", 2'100'000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "out.zip";
        // All cases share one path, so the previous case's archive is removed before this one is
        // written.
        std::filesystem::remove(path);
        const std::string data = NumberedData(c.size);
        WriteZip(path, "entry.cache", data, c.threads);

        TArchiveReader archive(path, TArchiveKind::Zip);
        // The archive must hold exactly one entry: NextEntry succeeds once here and fails after
        // the data has been read.
        ASSERT_TRUE(archive.NextEntry());
        EXPECT_EQ(archive.EntryName(), "entry.cache");
        EXPECT_EQ(archive.EntrySize(), data.size());
        EXPECT_EQ(ReadEntry(archive), data);
        EXPECT_FALSE(archive.NextEntry());

        TZipEntryReader own(path);
        EXPECT_EQ(ReadEntry(own), data);

        const test::TPythonResult python = test::RunPython(PythonListing, {path});
        EXPECT_EQ(python.ExitCode, 0);
        EXPECT_EQ(python.Output, "entry.cache " + std::to_string(data.size()) + "\n");
    }
}

TEST(ZipWriter, AFileThatCannotBeCreatedRaisesNamingIt) {
    test::TTempFolder folder;
    // The "missing" subfolder is never made, so the constructor has to throw.
    const std::string path = folder.Folder() + "missing/out.zip";
    try {
        TZipWriter zip(path, "out", 1);
        FAIL() << "created";
    } catch (const std::runtime_error& error) {
        // The message must contain the full path as it was passed; reaching FAIL would mean the
        // constructor returned normally.
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace qfo
