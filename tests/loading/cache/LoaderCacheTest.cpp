/*
 * Checks that a second load of the same logs is served from the cache and gives exactly what
 * reading the logs gave. Each test writes logs through a TLoadHarness and loads them with Load or
 * LoadModel. The harness keeps its options, cache folder and known-files file between calls, so a
 * later load sees the cache an earlier one wrote. An empty FilesLeft means no log was read, and
 * one entry means the log was read again. The damage tests change bytes of the written .cache file
 * and expect the cold figures, a single damage message, and a cache that serves the load after.
 */
#include "loading/LoadHarness.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

namespace qfo {
namespace {

using test::TLoadHarness;
using test::TLoadOutcome;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// An Apache line of a client in 10.0.0.0/24 asking for a page.
std::string ApacheLine(int client, const std::string& page, int second = 0) {
    return "10.0.0." + std::to_string(client) + " - - [17/May/2015:10:05:" + (second < 10 ? "0" : "") +
           std::to_string(second) + " +0000] \"GET /" + page + " HTTP/1.1\" 200 " +
           std::to_string(100 + client) + " \"-\" \"agent\"";
}

// Pairs each path with an empty second member, the shape the harness's loads take.
std::vector<TFileToRead> Files(const std::vector<std::string>& names) {
    std::vector<TFileToRead> files;
    for (const std::string& name : names)
        files.push_back({name, ""});
    return files;
}

// On a file system that tells letter case apart, these are two logs with one and two lines, three
// hits in all. The replay must read neither log and still give the same three hits, which holds
// only if each log's cache stays apart from the other's.
TEST(LoaderCache, LogsWhoseNamesDifferOnlyInLetterCaseKeepCachesOfTheirOwn) {
    TLoadHarness harness;
    const std::vector<TFileToRead> files =
        Files({harness.Write("a.log", ApacheLine(1, "lower") + "\n"),
               harness.Write("A.log", ApacheLine(2, "upper") + "\n" + ApacheLine(3, "upper") + "\n")});
    const TLoadOutcome fresh = harness.Load(files);
    ASSERT_THAT(fresh.Hits, SizeIs(3));
    const TLoadOutcome replayed = harness.Load(files);
    EXPECT_THAT(replayed.FilesLeft, IsEmpty());
    EXPECT_EQ(replayed.Hits, fresh.Hits);
}

TEST(LoaderCache, ALogChangedInPlaceWithTheSameSizeIsReadAgain) {
    TLoadHarness harness;
    const std::string log = harness.Write("a.log", ApacheLine(1, "old") + "\n");
    // Both versions are one line of equal length: clients 1 and 2 give sizes 101 and 102, and both
    // pages have three letters. Only the write time can tell the change.
    const auto written = std::filesystem::last_write_time(log);
    ASSERT_THAT(harness.Load(Files({log})).Hits, SizeIs(1));
    harness.Write("a.log", ApacheLine(2, "new") + "\n");
    // Set one second past the first time, since a rewrite within the clock's resolution could
    // leave the time unchanged.
    std::filesystem::last_write_time(log, written + std::chrono::seconds(1));
    const TLoadOutcome changed = harness.Load(Files({log}));
    EXPECT_THAT(changed.FilesLeft, SizeIs(1)) << "read from the log";
    ASSERT_THAT(changed.Hits, SizeIs(1));
    EXPECT_NE(changed.Hits[0].find("/new"), std::string::npos) << changed.Hits[0];
    // A third load shows that the reread stored a new cache rather than keeping the stale one.
    const TLoadOutcome again = harness.Load(Files({log}));
    EXPECT_THAT(again.FilesLeft, IsEmpty()) << "its new cache serves";
    EXPECT_EQ(again.Hits, changed.Hits);
}

// A replay that adds no log changes neither the known files nor the cache's index: both stay the files they
// were (a rewrite would make new ones), their bytes as they were.
TEST(LoaderCache, AReplayLeavesTheKnownFilesAndTheIndexAsTheyWere) {
    TLoadHarness harness;
    const std::vector<TFileToRead> files = Files({harness.Write("a.log", ApacheLine(1, "page") + "\n")});
    harness.Load(files);
    // The two files a replay must leave alone: the known-files file named in the options and the
    // cache folder's index.
    const std::filesystem::path kept[] = {harness.Options.KnownFilesFileName,
                                          std::filesystem::path(harness.Options.CacheFolder) / "index.dat"};
    std::vector<std::string> bytes;
    std::vector<std::filesystem::file_time_type> times;
    for (const std::filesystem::path& file : kept) {
        bytes.push_back(test::ReadFile(file));
        // A time long past, which a rewrite would not keep.
        times.push_back(std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        // Backdating both files makes a rewrite visible even if it wrote the same bytes, since a
        // rewrite would set the time to now.
        std::filesystem::last_write_time(file, times.back());
    }
    const TLoadOutcome replayed = harness.Load(files);
    ASSERT_THAT(replayed.FilesLeft, IsEmpty());
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        EXPECT_EQ(test::ReadFile(kept[i]), bytes[i]) << kept[i];
        EXPECT_EQ(std::filesystem::last_write_time(kept[i]), times[i]) << kept[i];
    }
}

// Compares only what a replay must reproduce. FilesLeft and Messages are left out because they
// differ between reading a log and replaying its cache.
void ExpectSameFigures(const TLoadOutcome& actual, const TLoadOutcome& expected) {
    EXPECT_EQ(actual.Hits, expected.Hits);
    EXPECT_EQ(actual.Problems, expected.Problems);
    EXPECT_EQ(actual.LinesRead, expected.LinesRead);
}

// Apache lines of two sites with blank lines, comments, lines that do not parse and both kinds of line
// break, `lines` of them.
std::string MixedLog(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // Every third line (i = 0, 3, 6, ...) ends in a CR LF pair, the others in LF alone.
        const char* lineBreak = i % 3 == 0 ? "\r\n" : "\n";
        // Every fifth line belongs to other.example. Clients repeat every 250 lines, pages every
        // 97 and seconds every 60.
        text += (i % 5 == 0 ? "other.example " : "own.example ") +
                ApacheLine(i % 250, "p" + std::to_string(i % 97), i % 60) + lineBreak;
        // Every 17th line is followed by an empty line and a line of spaces, every 29th by a
        // comment, and every 41st by a line whose month Foo cannot parse. At i = 0 all three
        // follow.
        if (i % 17 == 0)
            text += std::string(lineBreak) + "   " + lineBreak;
        if (i % 29 == 0)
            text += "# rotated at line " + std::to_string(i) + lineBreak;
        if (i % 41 == 0)
            text += "own.example 10.0.0.1 - - [17/Foo/2015:10:05:00 +0000] \"GET / HTTP/1.1\" 200 5" +
                    std::string(lineBreak);
    }
    return text;
}

// Loads each case cold and then again with the same harness, under two thread settings, and
// expects the replay to read no log and give the cold figures.
TEST(LoaderCache, AReplayGivesTheFiguresOfReadingTheLog) {
    // The W3C text holds two Fields directives with different columns, a Date directive that does
    // not parse and a time of 10:00:xx, so it yields problems as well as hits.
    const std::string w3c =
        "#Software: a server\r\n#Fields: date time c-ip cs-method cs-uri-stem sc-status\r\n"
        "\r\n2015-05-17 10:00:00 1.2.3.4 GET /a 200\r\n\r\n#Date: not a date\r\n"
        "#Fields: time c-ip cs-method cs-uri-stem sc-status\n#Date: 2015-05-18 00:00:00\n\n\n"
        "10:00:01 1.2.3.4 GET /b 200\n10:00:xx 1.2.3.4 GET /c 200\n";
    const struct {
        const char* name;
        std::string text;
        bool multipleSites;
    } cases[] = {
        {"W3C with directives, comments and blank lines of both breaks", w3c, false},
        {"Apache lines of two sites, problems and blank lines", MixedLog(400), true},
        // The replay's batches and their bytes are used again while the builder reads the batches before.
        {"more lines than the replay holds in its batches at once", MixedLog(90'000), true},
        {"a long line that does not parse, cut inside a character where it is kept",
         ApacheLine(1, "a") + "\n" + std::string(1023, 'x') + "\xc3\xa9" + std::string(3000, 'y') + "\n" +
             ApacheLine(2, "b"),
         false},
        {"a line longer than the read buffer",
         ApacheLine(1, "a") + "\n" + std::string(TSingleBuffer::Capacity + 1000, 'x') + "\n" +
             ApacheLine(2, "b"),
         false},
    };
    for (const auto& c : cases) {
        for (const int threads : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            // A fresh harness for each case and thread setting, so no cache or known file carries
            // over from an earlier run.
            TLoadHarness harness;
            harness.Options.Parser.MultipleSites = c.multipleSites;
            harness.Options.OwnHosts = {"own.example"};
            const std::vector<TFileToRead> files = Files({harness.Write("a.log", c.text)});
            const TLoadOutcome cold = harness.LoadModel(files, threads);
            // Guards that each case has problems to replay and more lines read than problems, so
            // matching figures prove more than two empty results.
            ASSERT_FALSE(cold.Problems.empty());
            ASSERT_GT(cold.LinesRead, static_cast<std::int64_t>(cold.Problems.size()));
            const TLoadOutcome replayed = harness.LoadModel(files, threads);
            EXPECT_THAT(replayed.FilesLeft, IsEmpty());
            ExpectSameFigures(replayed, cold);
        }
    }
}

// Damage reaches the replay after batches whose texts the builder still reads: the records before it stay
// as replayed and the log gives the rest. Each case loads a long log twice, so each is a test of its own
// that runs beside the others.
struct LateDamageCase {
    const char* name;
    bool zipped;
    double at; // the damaged byte's place as a share of the file, or 100 bytes before its end at 1
};

// Names each case in the test's name.
void PrintTo(const LateDamageCase& c, std::ostream* out) {
    *out << c.name;
}

class LoaderCacheLateDamage : public ::testing::TestWithParam<LateDamageCase> {};

// The cold load writes the cache. One byte of it is then changed, and the next load must still
// give the cold figures.
TEST_P(LoaderCacheLateDamage, KeepsTheFiguresOfReadingTheLog) {
    const LateDamageCase& c = GetParam();
    TLoadHarness harness;
    harness.Options.Cache.KeepCompressed = c.zipped;
    harness.Options.Parser.MultipleSites = true;
    harness.Options.OwnHosts = {"own.example"};
    const std::vector<TFileToRead> files = Files({harness.Write("a.log", MixedLog(90'000))});
    const TLoadOutcome cold = harness.LoadModel(files);
    std::filesystem::path cacheFile;
    // Keeps the last entry with the .cache extension that the folder lists.
    for (const auto& item : std::filesystem::directory_iterator(harness.Options.CacheFolder)) {
        if (item.path().extension() == ".cache")
            cacheFile = item.path();
    }
    std::string damaged = test::ReadFile(cacheFile);
    // A zip archive starts with the bytes PK, so this checks that KeepCompressed decided the
    // cache's form.
    ASSERT_EQ(damaged.starts_with("PK"), c.zipped);
    // The damaged place: at 0.5 in a file of 2,000,000 bytes it is byte 1,000,000, and at 1 it is
    // 100 bytes before the end. XOR with 0x55 always changes the byte.
    damaged[c.at < 1 ? static_cast<std::size_t>(c.at * static_cast<double>(damaged.size()))
                     : damaged.size() - 100] ^= 0x55;
    test::WriteFile(cacheFile, damaged);

    const TLoadOutcome loaded = harness.LoadModel(files);
    ExpectSameFigures(loaded, cold);
    // Exactly one message, the damage notice, and the log was read once more.
    EXPECT_THAT(loaded.Messages, ElementsAre(HasSubstr("Cache file damaged, read from the log instead")));
    EXPECT_THAT(loaded.FilesLeft, SizeIs(1));
}

// The lambda names each instance after its case, so the names must consist only of letters, digits
// and underscores, as test names require.
INSTANTIATE_TEST_SUITE_P(AfterManyBatches, LoaderCacheLateDamage,
                         ::testing::Values(LateDamageCase{"TheLastBlockOfAPlainCache", false, 1},
                                           LateDamageCase{"ABlockHalfwayThroughAPlainCache", false, 0.5},
                                           LateDamageCase{"AChunkHalfwayThroughAZippedCache", true, 0.5},
                                           LateDamageCase{"ALateChunkOfAZippedCache", true, 0.9}),
                         [](const ::testing::TestParamInfo<LateDamageCase>& info) {
                             return info.param.name;
                         });

// Where a damaged cache was replayed, the log gives the rest: whatever bytes are damaged, a load shows the
// figures of reading the log, and the next load replays a whole new cache.
class LoaderCacheDamage : public ::testing::TestWithParam<bool> {};

TEST_P(LoaderCacheDamage, RandomDamageNeverChangesTheFigures) {
    TLoadHarness harness;
    harness.Options.Cache.KeepCompressed = GetParam();
    harness.Options.Parser.MultipleSites = true;
    harness.Options.OwnHosts = {"own.example"};
    const std::vector<TFileToRead> files = Files({harness.Write("a.log", MixedLog(4000))});
    const TLoadOutcome cold = harness.LoadModel(files);
    const std::filesystem::path folder = harness.Options.CacheFolder;
    // The index is saved once, since each round removes the whole folder and writes it back.
    const std::string index = test::ReadFile(folder / "index.dat");
    std::filesystem::path cacheFile;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().extension() == ".cache")
            cacheFile = item.path();
    }
    const std::string pristine = test::ReadFile(cacheFile);
    ASSERT_EQ(pristine.starts_with("PK"), GetParam());

    // A fixed seed makes the 25 rounds damage the same bytes on every run.
    std::mt19937 random(20261214);
    int reported = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string damaged = pristine;
        // One to three changed places per round.
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < flips; ++i)
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        // Rebuilding the folder drops the new cache the previous round's reload wrote. Each round
        // therefore starts from the saved index and a damaged copy of the pristine cache.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        test::WriteFile(folder / "index.dat", index);
        test::WriteFile(cacheFile, damaged);

        const TLoadOutcome loaded = harness.LoadModel(files);
        ExpectSameFigures(loaded, cold);
        // A round may pass without a message. The figures must match either way, and a round that
        // reports damage must have read the log.
        if (!loaded.Messages.empty()) {
            ++reported;
            EXPECT_THAT(loaded.Messages,
                        ElementsAre(HasSubstr("Cache file damaged, read from the log instead")));
            EXPECT_THAT(loaded.FilesLeft, SizeIs(1));
        }
        // The load after a damaged one must replay, which shows the damaged cache was replaced by
        // a whole one.
        EXPECT_THAT(harness.Load(files).FilesLeft, IsEmpty()) << "the damaged cache was replaced";
    }
    // More than 10 of the 25 rounds must report damage, so the test cannot pass by never noticing
    // it.
    EXPECT_GT(reported, 10);
}

INSTANTIATE_TEST_SUITE_P(PlainAndZipped, LoaderCacheDamage, ::testing::Bool());

} // namespace
} // namespace qfo
