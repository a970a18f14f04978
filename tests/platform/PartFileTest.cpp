/*
 * Tests TPartFile, which writes to a part file beside the target and puts it in place only on
 * Commit: missing folders are created, nothing else is left behind, an old file survives a dropped
 * part, writing can resume from a local copy or start over, and a symlink at the part name is not
 * written through.
 */
#include "platform/PartFile.h"

#include "support/LocalServer.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::WriteFile;

TEST(PartFile, ReplacesTheFileOnlyOnCommit) {
    test::TTempFolder temp;
    // Neither folder exists beforehand, yet the part file exists before Commit, so creating it
    // must make them.
    const auto target = temp.Path() / "new" / "deeper" / "a.log";
    {
        TPartFile part(target);
        part.Write("hello ");
        part.Write("world");
        EXPECT_EQ(part.Size(), 11);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::exists(part.PartPath()));
        part.Commit();
    }
    EXPECT_EQ(ReadFile(target), "hello world");
    // Only a.log remains, so no part file is left behind after Commit.
    EXPECT_EQ(ListFolder(temp.Path() / "new" / "deeper"), std::vector<std::string>{"a.log"});
}

TEST(PartFile, DroppedWithoutCommitLeavesTheOldFileWhole) {
    test::TTempFolder temp;
    const auto target = temp.Path() / "a.log";
    WriteFile(target, "old content");
    {
        TPartFile part(target);
        part.Write("half of the new");
    }
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(ListFolder(temp.Path()), std::vector<std::string>{"a.log"});
}

TEST(PartFile, ResumesFromTheLocalCopyAndStartsOver) {
    test::TTempFolder temp;
    const auto target = temp.Path() / "a.log";
    WriteFile(target, "first half;");
    TPartFile part(target);
    // StartFrom takes over the existing 11 bytes, so after 11 more Size is 22; Restart then drops
    // all of it, leaving only "whole".
    part.StartFrom(target);
    part.Write("second half");
    EXPECT_EQ(part.Size(), 22);
    part.Restart();
    part.Write("whole");
    part.Commit();
    EXPECT_EQ(ReadFile(target), "whole");
}

TEST(PartFile, NeverWritesThroughALinkAtThePartName) {
    test::TTempFolder temp;
    const auto outside = temp.Path() / "outside.txt";
    WriteFile(outside, "keep me");
    // The part name is taken by a link to another file, whose content must stay as it was.
    std::filesystem::create_symlink(outside, temp.Path() / "a.log.part");
    TPartFile part(temp.Path() / "a.log");
    part.Write("downloaded");
    part.Commit();
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(ReadFile(temp.Path() / "a.log"), "downloaded");
}

} // namespace
} // namespace qfo
