/*
 * Tests WriteFileAtomically, WriteFileAtomicallyWhenChanged, ReadWholeFile and TMappedFile on real
 * files in temporary folders. A replacement is checked through its contents, its permission bits,
 * its inode number and a folder listing that must hold nothing but the target. Reads are checked
 * at sizes either side of steps of 65536, past a size of zero that a kernel file states, and
 * against the size limit passed as second argument.
 */
#include "platform/AtomicFile.h"

#include "support/TestFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace qfo {
namespace {

using test::ReadFile;
using test::TTempFolder;
using test::WriteFile;

TEST(AtomicFile, ReplacesTheFileAndKeepsItsMode) {
    TTempFolder folder;
    const std::string file = folder / "data.txt";
    WriteFile(file, "old");
    ::chmod(file.c_str(), 0640);
    WriteFileAtomically(file, "new contents");
    EXPECT_EQ(ReadFile(file), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Exactly one entry means the temporary file did not stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary left";
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole) {
    TTempFolder folder;
    const std::string taken = folder / "taken";
    // The target is a folder, so the replacement must fail and leave the folder's contents as they
    // were.
    std::filesystem::create_directory(taken);
    WriteFile(taken + "/inside", "old");
    EXPECT_THROW(WriteFileAtomically(taken, "x"), std::runtime_error);
    EXPECT_EQ(ReadFile(taken + "/inside"), "old");
    // A missing parent folder also raises, and afterwards the folder still holds only "taken".
    EXPECT_THROW(WriteFileAtomically(folder / "none/file", "x"), std::runtime_error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary left";
}

// Returns 0 when stat fails, so in the "missing" case the new file's inode differs from the one
// recorded before and kept comes out false.
ino_t InodeOf(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A replaced file is a new one (a new inode): a file kept as it is keeps its inode.
TEST(AtomicFile, AWriteWhenChangedKeepsOnlyAFileOfTheSameBytes) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string bytes;
        bool kept;
    };
    const Case cases[] = {
        {"the same bytes", "a|b\r\n", "a|b\r\n", true},
        {"both empty", "", "", true},
        {"the same size, another byte", "a|c\r\n", "a|b\r\n", false},
        {"shorter", "a|b", "a|b\r\n", false},
        {"longer", "a|b\r\n\r\n", "a|b\r\n", false},
        {"missing", std::nullopt, "a|b\r\n", false},
    };
    for (const Case& c : cases) {
        TTempFolder folder;
        const std::string file = folder / "data";
        if (c.before)
            WriteFile(file, *c.before);
        const ino_t before = InodeOf(file);
        WriteFileAtomicallyWhenChanged(file, c.bytes);
        EXPECT_EQ(ReadFile(file), c.bytes) << c.what;
        // An unchanged inode means the file was left in place; a new one means it was replaced.
        EXPECT_EQ(InodeOf(file) == before, c.kept) << c.what;
    }
    TTempFolder folder;
    EXPECT_THROW(WriteFileAtomicallyWhenChanged(folder / "none/file", "x"), std::runtime_error);
}

TEST(AtomicFile, ReadsEveryByteOfFilesOfAnySize) {
    TTempFolder folder;
    // 3u * 65536u + 7u is 196615; in every case the limit equals the size, so a file exactly at
    // the limit is accepted.
    for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 65536u + 7u}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 % 251);
        WriteFile(folder / "data", bytes);
        EXPECT_EQ(ReadWholeFile(folder / "data", size), bytes) << size;
        EXPECT_EQ(TMappedFile(folder / "data", size).Bytes(), bytes) << size;
    }
}

// A mapped file keeps the bytes it had when the file is replaced, as the program replaces its files.
TEST(AtomicFile, AMappedFileOutlivesItsReplacement) {
    TTempFolder folder;
    WriteFile(folder / "table", "old bytes");
    // Mapped before the replacement; the replacement is a new file, so the mapping still shows the
    // old bytes.
    const TMappedFile mapped(folder / "table", 100);
    WriteFileAtomically(folder / "table", "new");
    EXPECT_EQ(mapped.Bytes(), "old bytes");
}

// A file whose size says nothing of its contents (the kernel's own files say 0) is read to its end.
TEST(AtomicFile, ReadsPastTheSizeAFileStates) {
    // The limit is 1 << 20, 1048576 bytes.
    const std::string status = ReadWholeFile("/proc/self/status", 1 << 20);
    EXPECT_NE(status.find("\nPid:"), std::string::npos) << status;
    // A final newline shows the read went on to the file's real end.
    EXPECT_EQ(status.back(), '\n');
}

TEST(AtomicFile, ReadingRefusesMissingFoldersAndOversizedFiles) {
    TTempFolder folder;
    WriteFile(folder / "big", std::string(100, 'x'));
    EXPECT_EQ(ReadWholeFile(folder / "big", 100).size(), 100u);
    // A missing file, a folder, and a 100-byte file read with a limit of 99 must each raise in
    // both readers.
    for (const std::string& name : {folder / "none", folder.Folder(), folder / "big"}) {
        EXPECT_THROW(ReadWholeFile(name, 99), std::runtime_error) << name;
        EXPECT_THROW(TMappedFile(name, 99), std::runtime_error) << name;
    }
}

} // namespace
} // namespace qfo
