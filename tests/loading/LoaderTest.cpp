#include "LoadHarness.h"
#include "loading/Caching.h"
#include "loading/KnownFiles.h"
#include "loading/ParserFingerprint.h"
#include "support/ArchiveFixtures.h"
#include "support/GzipFixtures.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testing::TLoadHarness;
using testing::TLoadOutcome;

std::string SharedLog(const std::string& name) {
    return test::ReadFile(std::string(QFO_SHARED_DATA) + "/real-logs/" + name);
}

std::string ElasticLog() {
    return SharedLog("elastic/apache_logs");
}

// Lines of several W3C logs one after the other, so that "#Fields:" and "#Date:" change mid-file.
std::string ConcatenatedW3CLogs() {
    std::string text;
    for (const char* name : {"lnav/logfile_w3c.0", "lnav/logfile_w3c.1", "lnav/logfile_w3c.2",
                             "lnav/logfile_w3c.3", "lnav/logfile_w3c_big.0"})
        text += SharedLog(name);
    return text;
}

// Apache lines of three virtual hosts, some without one (they keep the last host), with parse problems,
// empty lines and every kind of line break.
std::string MultiSiteLog(int lines) {
    std::string text;
    const char* breaks[] = {"\n", "\r\n", "\r", "\n\n"};
    for (int i = 0; i < lines; ++i) {
        const int host = (i / 7) % 3;
        if (i % 5 != 0)
            text += (host == 0 ? "www.own.example " : host == 1 ? "other.example " : "own.example ");
        text += "10.0." + std::to_string(i % 200) + "." + std::to_string(i % 31) +
                " - - [17/May/2015:10:" + std::to_string(10 + i % 50) + ":0" + std::to_string(i % 10) +
                " +0200] \"GET /p" + std::to_string(i % 97) + "/ HTTP/1.1\" 200 " + std::to_string(i) +
                " \"-\" \"agent " + std::to_string(i % 13) + "\"";
        if (i % 101 == 0)
            text += " [17/Foo/2015:";
        if (i % 211 == 0)
            text += "\n[bad line]";
        text += breaks[i % 4];
    }
    return text;
}

std::vector<TFileToRead> Files(std::initializer_list<std::string> names, const std::string& prefix = "") {
    std::vector<TFileToRead> files;
    for (const std::string& name : names)
        files.push_back({name, prefix});
    return files;
}

void ExpectSameLoad(const TLoadOutcome& actual, const TLoadOutcome& expected) {
    EXPECT_EQ(actual.Hits, expected.Hits);
    EXPECT_EQ(actual.Problems, expected.Problems);
    EXPECT_EQ(actual.LinesRead, expected.LinesRead);
}

TEST(Loader, ParseThreadsGiveTheSingleThreadedLoad) {
    TLoadHarness harness;
    harness.Options.UseCache = false;
    harness.Options.Parser.MultipleSites = true;
    harness.Options.OwnHosts = {"own.example"};
    const std::vector<TFileToRead> files =
        Files({harness.Write("a.log", ElasticLog()), harness.Write("site_b.log", MultiSiteLog(40000)),
               harness.Write("c.log", ConcatenatedW3CLogs())},
              "loc");
    const TLoadOutcome single = harness.Load(files, 0);
    ASSERT_GT(single.Hits.size(), 20000u);
    ASSERT_GT(single.Problems.size(), 150u);
    for (const int threads : {1, 3, 6}) {
        SCOPED_TRACE(threads);
        ExpectSameLoad(harness.Load(files, threads), single);
    }
}

TEST(Loader, ReplayGivesWhatReadingGave) {
    TLoadHarness harness;
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        harness.Options.Cache.KeepCompressed = compressed;
        const std::string a = harness.Write("a.log", ElasticLog());
        const std::string b = harness.Write("b.log", MultiSiteLog(3000));
        const std::vector<TFileToRead> files = Files({a, b}, "pre");
        const TLoadOutcome fresh = harness.Load(files, 2);
        ASSERT_THAT(fresh.FilesLeft, SizeIs(2));
        // A cached log stays good when its file is gone: only the cache can give its lines now.
        std::filesystem::remove(a);
        std::filesystem::remove(b);
        const TLoadOutcome replayed = harness.Load(files, 2);
        EXPECT_THAT(replayed.FilesLeft, IsEmpty());
        EXPECT_EQ(replayed.Hits, fresh.Hits);
        EXPECT_EQ(replayed.LinesRead, static_cast<std::int64_t>(fresh.Hits.size()));
        TCaching(harness.Options.CacheFolder, {}, "").Clear();
    }
}

TEST(Loader, DamagedCacheIsReadFromTheLogWithoutTwiceTheReplayedLines) {
    struct Case {
        const char* name;
        std::size_t keep;
        std::size_t lengthAt;
    };
    const Case cases[] = {
        {"cut inside a record", 300000, 0},
        {"cut inside the header", 20, 0},
        {"a huge length in the first record", 0, 40 + 1 + 8 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLoadHarness harness;
        const std::vector<TFileToRead> files =
            Files({harness.Write("a.log", ElasticLog()), harness.Write("b.log", MultiSiteLog(2000))});
        const TLoadOutcome fresh = harness.Load(files, 2);
        // Every line of a.log is a hit; b.log is replayed, and then only its records count as lines.
        const std::int64_t bNotRecords = fresh.LinesRead - static_cast<std::int64_t>(fresh.Hits.size());
        // Damage the cache of a.log only: b.log's stays good.
        TCaching caching(harness.Options.CacheFolder, harness.Options.Cache,
                         ParserFingerprint(harness.Options.Parser, harness.Options.OwnHosts));
        caching.LoadIndex();
        std::string cacheFile;
        ASSERT_TRUE(caching.FindCacheFile(files[0].FileName, cacheFile));
        const std::string path = harness.Options.CacheFolder + "/" + cacheFile;
        std::string bytes = test::ReadFile(path);
        if (c.lengthAt > 0)
            bytes.replace(c.lengthAt, 4, "\xff\xff\xff\x7f");
        else
            bytes.resize(c.keep);
        test::WriteFile(path, bytes);

        const TLoadOutcome again = harness.Load(files, 2);
        ASSERT_THAT(again.FilesLeft, SizeIs(1));
        EXPECT_EQ(again.FilesLeft[0].FileName, files[0].FileName);
        std::vector<std::string> expected = fresh.Hits;
        std::vector<std::string> actual = again.Hits;
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(again.LinesRead, fresh.LinesRead - bNotRecords);
        EXPECT_THAT(again.Messages, IsEmpty());
        // The log got a new cache: the next load reads nothing from disk.
        EXPECT_THAT(harness.Load(files, 2).FilesLeft, IsEmpty());
    }
}

} // namespace
} // namespace qfo
