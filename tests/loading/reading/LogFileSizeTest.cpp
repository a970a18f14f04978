/*
 * Checks that `GetLogFileSize` reports the unpacked size of a log file: the sum of regular-file
 * entries for zip and tar archives, the decompressed size for gzip, and the plain size otherwise.
 * Archives are recognised even when the extension is uppercase, when a tar is compressed under a
 * `.tar` name, or when a `.cache` file is really a zip. Anything unreadable, missing or not a
 * regular file gives 0, and FIFOs must not block the call.
 */
#include "loading/reading/LogFileSize.h"

#include "support/ArchiveFixtures.h"
#include "support/GzipFixtures.h"
#include "support/NonRegularFiles.h"
#include "support/StateWait.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::TFixtureFormat;

TEST(LogFileSizeTest, CountsUnpackedSizes) {
    test::TTempFolder folder;
    const std::string a(12345, 'a');
    const std::string b(678, 'b');
    const std::vector<test::TFixtureEntry> entries = {
        {"x/a.log", a}, {"x/", "", AE_IFDIR}, {"link", "", AE_IFLNK, "a.log"}, {"b.log", b}};
    test::WriteArchive(folder / "logs.zip", TFixtureFormat::Zip, entries);
    test::WriteArchive(folder / "logs.TAR", TFixtureFormat::Tar, entries);
    test::WriteArchive(folder / "packed.tar", TFixtureFormat::TarGz, entries);
    test::WriteArchive(folder / "packed.TAR.gz", TFixtureFormat::TarGz, entries);
    test::WriteArchive(folder / "packed.tgz", TFixtureFormat::TarGz, entries);
    // A `.cache` file counts its zip entry when it is a zip archive and its own bytes when it is
    // not.
    test::WriteArchive(folder / "zipped.cache", TFixtureFormat::Zip, {{"zipped.cache", a}});
    test::WriteFile(folder / "plain.cache", b);
    test::WriteFile(folder / "plain.log", a);
    test::WriteFile(folder / "members.gz", test::GzipMember(a) + test::GzipMember(b));

    const std::vector<std::pair<const char*, std::uint64_t>> cases = {
        {"logs.zip", a.size() + b.size()},   {"logs.TAR", a.size() + b.size()},
        {"packed.tar", a.size() + b.size()}, {"zipped.cache", a.size()},
        {"plain.cache", b.size()},           {"plain.log", a.size()},
        {"members.gz", a.size() + b.size()}, {"packed.TAR.gz", a.size() + b.size()},
        {"packed.tgz", a.size() + b.size()},
    };
    for (const auto& [name, size] : cases) {
        EXPECT_EQ(GetLogFileSize(folder / name), size) << name;
    }
}

TEST(LogFileSizeTest, GivesZeroForWhatCannotBeRead) {
    test::TTempFolder folder;
    for (const char* name : {"bad.zip", "bad.tar", "bad.gz", "bad.cache"}) {
        // Every file starts with "PK", the start of a zip signature, but holds no valid archive of
        // any kind.
        test::WriteFile(folder / name, "PK this is not what its name says\n");
    }
    for (const char* name : {"bad.zip", "bad.tar", "bad.gz", "bad.cache", "missing.log", "missing.zip"}) {
        EXPECT_EQ(GetLogFileSize(folder / name), 0u) << name;
    }
}

TEST(LogFileSizeTest, GivesZeroForFifosSocketsAndDevicesWithoutWaiting) {
    test::TTempFolder folder;
    test::TNonRegularFiles special;
    std::vector<std::string> names;
    for (const char* name : {"pipe.log", "pipe.gz", "pipe.zip", "pipe.tar", "pipe.cache"}) {
        names.push_back(special.Fifo(folder / name));
    }
    names.push_back(special.Socket(folder / "socket.gz"));
    names.push_back("/dev/zero");
    std::vector<std::uint64_t> sizes;
    // Opening a FIFO for reading blocks until a writer appears and `/dev/zero` never ends, so a
    // call that opened or read them would not finish within the limit.
    ASSERT_TRUE(special.FinishesWithin(test::StateWaitLimit, [&] {
        for (const std::string& name : names) {
            sizes.push_back(GetLogFileSize(name));
        }
    })) << "a size estimate waited on a FIFO";
    EXPECT_EQ(sizes, std::vector<std::uint64_t>(names.size(), 0));
}

} // namespace
} // namespace qfo
