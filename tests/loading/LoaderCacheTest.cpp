/*
 * Checks how the loader's cache tells logs apart: by exact file name, letter case included, and by
 * a changed write time even when the size stays the same. When a second load reads nothing from
 * disk (FilesLeft empty), it must give the same hits as the first, so the cache alone has to
 * reproduce every line.
 */
#include "LoadHarness.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using testing::TLoadHarness;
using testing::TLoadOutcome;

// An Apache line of a client in 10.0.0.0/24 asking for a page.
std::string ApacheLine(int client, const std::string& page, int second = 0) {
    // The byte count 100 + client also varies with the client, and seconds below 10 get a leading
    // zero, so second 5 gives ":05".
    return "10.0.0." + std::to_string(client) + " - - [17/May/2015:10:05:" + (second < 10 ? "0" : "") +
           std::to_string(second) + " +0000] \"GET /" + page + " HTTP/1.1\" 200 " +
           std::to_string(100 + client) + " \"-\" \"agent\"";
}

std::vector<TFileToRead> Files(const std::vector<std::string>& names) {
    std::vector<TFileToRead> files;
    for (const std::string& name : names)
        files.push_back({name, ""});
    return files;
}

TEST(LoaderCache, LogsWhoseNamesDifferOnlyInLetterCaseKeepCachesOfTheirOwn) {
    TLoadHarness harness;
    const std::vector<TFileToRead> files =
        Files({harness.Write("a.log", ApacheLine(1, "lower") + "\n"),
               harness.Write("A.log", ApacheLine(2, "upper") + "\n" + ApacheLine(3, "upper") + "\n")});
    const TLoadOutcome fresh = harness.Load(files);
    ASSERT_THAT(fresh.Hits, SizeIs(3));
    // Three hits again from caches alone shows that a.log and A.log each kept their own cache.
    const TLoadOutcome replayed = harness.Load(files);
    EXPECT_THAT(replayed.FilesLeft, IsEmpty());
    EXPECT_EQ(replayed.Hits, fresh.Hits);
}

TEST(LoaderCache, ALogChangedInPlaceWithTheSameSizeIsReadAgain) {
    TLoadHarness harness;
    const std::string log = harness.Write("a.log", ApacheLine(1, "old") + "\n");
    const auto written = std::filesystem::last_write_time(log);
    ASSERT_THAT(harness.Load(Files({log})).Hits, SizeIs(1));
    harness.Write("a.log", ApacheLine(2, "new") + "\n");
    // Client 1 and client 2 give lines of equal length, and "old" and "new" are both three
    // letters, so only the write time, moved one second on, shows that the file changed.
    std::filesystem::last_write_time(log, written + std::chrono::seconds(1));
    const TLoadOutcome changed = harness.Load(Files({log}));
    EXPECT_THAT(changed.FilesLeft, SizeIs(1)) << "read from the log";
    ASSERT_THAT(changed.Hits, SizeIs(1));
    EXPECT_NE(changed.Hits[0].find("/new"), std::string::npos) << changed.Hits[0];
    const TLoadOutcome again = harness.Load(Files({log}));
    EXPECT_THAT(again.FilesLeft, IsEmpty()) << "its new cache serves";
    EXPECT_EQ(again.Hits, changed.Hits);
}

} // namespace
} // namespace qfo
