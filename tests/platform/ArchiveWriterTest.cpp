/*
 * Tests TZipWriter by streaming members into a zip file and reading them back with TArchiveReader,
 * and checks that a file that cannot be created raises with its path in the message.
 */
#include "platform/ArchiveWriter.h"

#include "platform/ArchiveReader.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

std::string ReadEntry(TArchiveReader& archive) {
    std::string data;
    char block[4096];
    // Read returns 0 at the member's end, which stops the loop.
    while (const std::size_t got = archive.Read(block, sizeof block))
        data.append(block, got);
    return data;
}

TEST(ZipWriter, StreamedMembersReadBackWithTheirSizes) {
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "out.zip";
    std::string big;
    for (int i = 0; i < 200'000; ++i)
        big += std::to_string(i * 7919 % 1000) + ";";
    {
        TZipWriter zip(path, 1);
        zip.BeginEntry("first.cache");
        // The member is written in two calls, so the size read back must be the sum of the
        // streamed pieces.
        zip.Write(big.data(), big.size() / 2);
        zip.Write(big.data() + big.size() / 2, big.size() - big.size() / 2);
        // A member begun with no Write must come back with zero bytes.
        zip.BeginEntry("empty");
        // Close finishes the file inside the scope, before the reader opens it.
        zip.Close();
    }
    TArchiveReader archive(path, TArchiveKind::Zip);
    ASSERT_TRUE(archive.NextEntry());
    EXPECT_EQ(archive.EntryName(), "first.cache");
    EXPECT_EQ(archive.EntrySize(), big.size());
    EXPECT_EQ(ReadEntry(archive), big);
    ASSERT_TRUE(archive.NextEntry());
    EXPECT_EQ(archive.EntryName(), "empty");
    EXPECT_EQ(ReadEntry(archive), "");
    EXPECT_FALSE(archive.NextEntry());
}

TEST(ZipWriter, AFileThatCannotBeCreatedRaisesNamingIt) {
    test::TTempFolder folder;
    // The "missing" subfolder is never created, so opening the file must fail and the message must
    // contain this path.
    const std::string path = folder.Folder() + "missing/out.zip";
    try {
        TZipWriter zip(path, 1);
        FAIL() << "created";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace qfo
