/*
 * Tests whole loads end to end. The same files must give the same hits, problems and line count
 * whatever the number of parse threads or pool workers, and whether they are read plain, gzipped,
 * zipped, tarred or replayed from the cache. Other tests cover damaged caches, cancel, bad inputs,
 * blank lines, unknown formats and over-long lines. Each checks which files get a cache and a
 * known-file record by seeing what the next load reads from disk (FilesLeft). Inputs are real logs
 * from the test data plus MultiSiteLog, which adds parse problems on purpose.
 */
#include "LoadHarness.h"
#include "loading/LogFileLines.h"
#include "loading/cache/Caching.h"
#include "loading/cache/KnownFiles.h"
#include "loading/parsing/ParserFingerprint.h"
#include "platform/Tasks.h"
#include "support/ArchiveFixtures.h"
#include "support/GzipFixtures.h"
#include "support/Utf16Text.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::TLoadHarness;
using test::TLoadOutcome;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string RealLog(const std::string& name) {
    return test::ReadFile(test::RealLogPath(name));
}

std::string ElasticLog() {
    return RealLog("elastic/apache_logs");
}

// Lines of several W3C logs one after the other, so that "#Fields:" and "#Date:" change mid-file.
std::string ConcatenatedW3CLogs() {
    std::string text;
    for (const char* name : {"lnav/logfile_w3c.0", "lnav/logfile_w3c.1", "lnav/logfile_w3c.2",
                             "lnav/logfile_w3c.3", "lnav/logfile_w3c_big.0"})
        text += RealLog(name);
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
        // Parts cycle with different periods (200, 31, 50, 10, 97, 13), and i itself is the byte
        // count, so no two lines are alike. Minutes run from 10 to 59 and seconds from 00 to 09.
        text += "10.0." + std::to_string(i % 200) + "." + std::to_string(i % 31) +
                " - - [17/May/2015:10:" + std::to_string(10 + i % 50) + ":0" + std::to_string(i % 10) +
                " +0200] \"GET /p" + std::to_string(i % 97) + "/ HTTP/1.1\" 200 " + std::to_string(i) +
                " \"-\" \"agent " + std::to_string(i % 13) + "\"";
        if (i % 101 == 0)
            text += " [17/Foo/2015:";
        if (i % 211 == 0)
            text += "\n[bad line]";
        // Breaks cycle by i % 4 through LF, CR LF, CR and LF LF; the last leaves an empty line.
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

// Messages and FilesLeft are not compared, since cache use changes what is read from disk.
void ExpectSameLoad(const TLoadOutcome& actual, const TLoadOutcome& expected) {
    EXPECT_EQ(actual.Hits, expected.Hits);
    EXPECT_EQ(actual.Problems, expected.Problems);
    EXPECT_EQ(actual.LinesRead, expected.LinesRead);
}

TEST(Loader, ParseThreadsGiveTheSingleThreadedLoad) {
    TLoadHarness harness;
    // Without a cache, every load parses from disk, so each thread count is checked against real
    // parsing, not a replay.
    harness.Options.UseCache = false;
    harness.Options.Parser.MultipleSites = true;
    harness.Options.OwnHosts = {"own.example"};
    const std::vector<TFileToRead> files =
        Files({harness.Write("a.log", ElasticLog()), harness.Write("site_b.log", MultiSiteLog(40000)),
               harness.Write("c.log", ConcatenatedW3CLogs())},
              "loc");
    // The load with 0 parse threads is the reference for 1, 3 and 6.
    const TLoadOutcome single = harness.Load(files, 0);
    // These floors make sure the formats were recognised and problems did occur, so the comparison
    // is not between near-empty loads.
    ASSERT_GT(single.Hits.size(), 20000u);
    ASSERT_GT(single.Problems.size(), 150u);
    for (const int threads : {1, 3, 6}) {
        SCOPED_TRACE(threads);
        ExpectSameLoad(harness.Load(files, threads), single);
    }
}

TEST(Loader, ReplayGivesWhatReadingGave) {
    TLoadHarness harness;
    // Both cache forms are covered, plain and compressed.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        harness.Options.Cache.KeepCompressed = compressed;
        // Written again on each pass because the pass before removed them.
        const std::string a = harness.Write("a.log", ElasticLog());
        const std::string b = harness.Write("b.log", MultiSiteLog(3000));
        const std::vector<TFileToRead> files = Files({a, b}, "pre");
        const TLoadOutcome fresh = harness.Load(files, 2);
        // Both files come from disk: the cache is empty at first, and it is cleared at the end of
        // each pass.
        ASSERT_THAT(fresh.FilesLeft, SizeIs(2));
        // A cached log stays good when its file is gone: only the cache can give its lines now.
        std::filesystem::remove(a);
        std::filesystem::remove(b);
        const TLoadOutcome replayed = harness.Load(files, 2);
        EXPECT_THAT(replayed.FilesLeft, IsEmpty());
        ExpectSameLoad(replayed, fresh);
        // Cleared so the compressed pass writes its own cache instead of replaying the plain one.
        TCaching(harness.Options.CacheFolder, {}, "").Clear();
    }
}

// With no worker in the pool, or one, every task runs where it is waited for or behind the others: parsing,
// the lanes, the cache writer (which then holds every run until the loader needs one back) and replay still
// give the load of one thread.
TEST(Loader, AnyNumberOfPoolWorkersGivesTheSameLoadAndCache) {
    TLoadHarness harness;
    const std::vector<TFileToRead> files =
        Files({harness.Write("a.log", ElasticLog()), harness.Write("b.log", MultiSiteLog(40000))}, "pre");
    // The reference load neither reads nor writes a cache.
    harness.Options.UseCache = false;
    const TLoadOutcome single = harness.Load(files, 0);
    harness.Options.UseCache = true;
    const unsigned workers = TaskWorkers();
    for (const unsigned limited : {0u, 1u}) {
        SCOPED_TRACE(limited);
        SetTaskWorkers(limited);
        // The first load writes the cache and the second replays it, both under the same worker
        // limit.
        const TLoadOutcome fresh = harness.Load(files, 3);
        const TLoadOutcome replayed = harness.Load(files, 3);
        // Restored right after the two loads and before any check, so later tests run with the
        // pool as it was.
        SetTaskWorkers(workers);
        ExpectSameLoad(fresh, single);
        EXPECT_EQ(replayed.Hits, single.Hits);
        // Cleared so the next worker limit writes its cache anew.
        TCaching(harness.Options.CacheFolder, {}, "").Clear();
    }
}

TEST(Loader, DamagedCacheIsReadFromTheLogWithoutTwiceTheReplayedLines) {
    struct Case {
        const char* name;
        std::size_t keep;
        std::size_t lengthAt;
    };
    // When lengthAt is not zero, four bytes there are overwritten with what the case calls a huge
    // length; otherwise the cache is cut to keep bytes.
    const Case cases[] = {
        {"cut inside a record", 300000, 0},
        {"cut inside the header", 20, 0},
        {"a huge length in the first record", 0, 40 + 1 + 8 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLoadHarness harness;
        // A file that fails before them must not shift which file the replayed lines are skipped in.
        const std::vector<TFileToRead> files =
            Files({harness.Write("a.log", ElasticLog()), harness.Write("b.log", MultiSiteLog(2000)),
                   harness.Folder / "missing.log"});
        const TLoadOutcome fresh = harness.Load(files, 2);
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
        // Two files are read from disk: missing.log, still absent, and a.log, whose cache is
        // damaged; b.log replays.
        ASSERT_THAT(again.FilesLeft, SizeIs(2));
        EXPECT_EQ(again.FilesLeft[0].FileName, files[2].FileName);
        EXPECT_EQ(again.FilesLeft[1].FileName, files[0].FileName);
        std::vector<std::string> expected = fresh.Hits;
        std::vector<std::string> actual = again.Hits;
        // Compared sorted, since a.log, now read from disk, need not keep its first place among
        // the hits; equality still shows that no replayed line of it came twice.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(again.Problems, fresh.Problems);
        EXPECT_EQ(again.LinesRead, fresh.LinesRead);
        // Exactly one warning, which names both the missing file and the damaged cache.
        EXPECT_THAT(again.Messages,
                    ElementsAre(AllOf(HasSubstr("missing.log"),
                                      HasSubstr("Cache file damaged, read from the log instead (" +
                                                files[0].FileName + ")"))));
        // The log got a new cache: the next load reads only the missing file from disk.
        EXPECT_THAT(harness.Load(files, 2).FilesLeft, SizeIs(1));
    }
}

TEST(Loader, ThreadsArchivesAndReplayGiveTheSameModel) {
    TLoadHarness harness;
    harness.Options.UseCache = false;
    const std::string elastic = ElasticLog();
    const std::string sites = MultiSiteLog(5000);
    const std::vector<TFileToRead> plain =
        Files({harness.Write("a.log", elastic), harness.Write("b.log", sites)});
    // The reference model comes from plain files with no cache and 0 threads.
    const TLoadOutcome single = harness.LoadModel(plain, 0);
    ASSERT_GT(single.Hits.size(), 15000u);
    ExpectSameLoad(harness.LoadModel(plain, 4), single);

    // a.log.gz is two gzip members split at text byte 1000000, wherever that falls in a line, so
    // reading must carry on into the second member.
    harness.Write("a.log.gz",
                  test::GzipMember(elastic.substr(0, 1000000)) + test::GzipMember(elastic.substr(1000000)));
    harness.Write("b.log.gz", test::GzipMember(sites));
    test::WriteArchive(harness.Folder / "logs.zip", test::TFixtureFormat::Zip,
                       {{"a.log", elastic}, {"b.log", sites}});
    test::WriteArchive(harness.Folder / "logs.tar", test::TFixtureFormat::Tar,
                       {{"a.log", elastic}, {"b.log", sites}});
    // Each packed form holds both logs, under the plain names for zip and tar, and must give the
    // same model.
    const std::vector<std::vector<TFileToRead>> packed = {
        Files({harness.Folder / "a.log.gz", harness.Folder / "b.log.gz"}),
        Files({harness.Folder / "logs.zip"}),
        Files({harness.Folder / "logs.tar"}),
    };
    for (const std::vector<TFileToRead>& files : packed) {
        SCOPED_TRACE(files[0].FileName);
        ExpectSameLoad(harness.LoadModel(files, 3), single);
    }

    harness.Options.UseCache = true;
    // The first cached load writes the cache and must still equal the reference; the second
    // replays both files.
    const TLoadOutcome written = harness.LoadModel(plain, 2);
    ExpectSameLoad(written, single);
    const TLoadOutcome replayed = harness.LoadModel(plain, 2);
    EXPECT_THAT(replayed.FilesLeft, IsEmpty());
    EXPECT_EQ(replayed.Hits, single.Hits);
}

TEST(Loader, CancelLeavesWhatWasReadAndNoCacheOfTheCutFile) {
    for (const int threads : {0, 3}) {
        SCOPED_TRACE(threads);
        TLoadHarness harness;
        const std::vector<TFileToRead> files =
            Files({harness.Write("a.log", ElasticLog()), harness.Write("b.log", ElasticLog())});
        // The cancel is asked for from inside the builder, when the 12345th hit arrives.
        const TLoadOutcome cut = harness.Load(files, threads, [](std::size_t hits, TProgress& progress) {
            if (hits == 12345)
                progress.RequestCancel();
        });
        // The cancel is seen at the next line the loader commits: the hits end in the second file, and every
        // line counted is in the model.
        EXPECT_TRUE(cut.Aborted);
        // Each copy gives 10000 hits (the full next load gives 20000), so hit 12345 falls in
        // b.log, and fewer than 20000 shows that b.log was cut.
        EXPECT_GE(cut.Hits.size(), 12345u);
        EXPECT_LT(cut.Hits.size(), 20000u);
        EXPECT_EQ(cut.LinesRead, static_cast<std::int64_t>(cut.Hits.size()));
        EXPECT_THAT(cut.Messages, IsEmpty());
        // Only a.log, read in full, has a known-file record.
        TKnownFiles known(harness.Options.KnownFilesFileName);
        EXPECT_EQ(known.Count(), 1);
        EXPECT_NE(known.Find(files[0].FileName), nullptr);
        // No ".tmp" file is left behind in the cache folder by the cut.
        for (const auto& item : std::filesystem::directory_iterator(harness.Options.CacheFolder))
            EXPECT_NE(item.path().extension(), ".tmp") << item.path();
        // The first log replays, the cut one is read again.
        const TLoadOutcome next = harness.Load(files, threads);
        EXPECT_FALSE(next.Aborted);
        ASSERT_THAT(next.FilesLeft, SizeIs(1));
        // Only b.log is read from disk.
        EXPECT_EQ(next.FilesLeft[0].FileName, files[1].FileName);
        EXPECT_THAT(next.Hits, SizeIs(20000));
    }
}

TEST(Loader, BadInputsAreReportedAndTheOtherFilesLoad) {
    const std::string gzip = test::GzipMember(ElasticLog());
    std::string corruptGzip = gzip;
    // XOR changes each of the 100 bytes from byte 2000 on, inside the compressed data.
    for (std::size_t i = 2000; i < 2100; ++i)
        corruptGzip[i] = static_cast<char>(corruptGzip[i] ^ 0x5a);
    // A PNG signature and header start followed by 3000000 bytes of 0x01; only its first 5000
    // bytes are used, in KnownFiles.dat.
    const std::string binary =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(3000000, '\x01');
    TLoadHarness fixtures;
    test::WriteArchive(fixtures.Folder / "a.zip", test::TFixtureFormat::Zip,
                       {{"a.log", ElasticLog()}, {"b.log", ElasticLog()}, {"c.log", ElasticLog()}});
    std::string damagedZip = test::ReadFile(fixtures.Folder / "a.zip");
    // The 100 damaged bytes start 400 bytes past where the name b.log first appears in the
    // archive.
    for (std::size_t i = damagedZip.find("b.log") + 400, end = i + 100; i < end; ++i)
        damagedZip[i] = static_cast<char>(damagedZip[i] ^ 0x5a);
    test::WriteArchive(fixtures.Folder / "a.tar", test::TFixtureFormat::Tar,
                       {{"a.log", ElasticLog()}, {"b.log", ElasticLog()}});
    std::string damagedTar = test::ReadFile(fixtures.Folder / "a.tar");
    damagedTar[damagedTar.find("b.log") + 148] ^= 0x11; // the header's checksum
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;    // written unless empty
        const char* message;  // expected in the warning
        std::size_t keptHits; // at least, read before or around the damage
    };
    // keptHits for example: both copies between the gzip junk give 20000; the damaged zip still
    // gives a.log and c.log, 20000; the damaged tar gives a.log, 10000.
    const Case cases[] = {
        {"truncated gzip", "t.log.gz", gzip.substr(0, gzip.size() / 2), "t.log.gz", 0},
        {"corrupt gzip", "c.log.gz", corruptGzip, "c.log.gz", 0},
        {"bytes between gzip members", "m.gz", gzip + "not gzip\n" + gzip,
         "Bytes that are not gzip data were passed over (", 20000},
        {"truncated zip", "t.zip", "", "t.zip", 0},
        {"garbage named zip", "g.zip", "PK\x03\x04 no archive at all", "g.zip", 0},
        {"zip with a damaged member", "d.zip", damagedZip, "d.zip, entry b.log)", 20000},
        {"truncated tar", "t.tar", "", "t.tar", 0},
        {"tar with a damaged header", "d.tar", damagedTar, "Damaged tar archive (", 10000},
        {"a missing file", "missing.log", "", "missing.log", 0},
        {"a folder", "folder.log", "", "folder.log", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLoadHarness harness;
        const std::string good = harness.Write("good.log", MultiSiteLog(300));
        const std::string path = harness.Folder / c.file;
        // The missing file, the folder and the two truncated archives are not written from bytes
        // here.
        if (!c.bytes.empty())
            test::WriteFile(path, c.bytes);
        if (std::string_view(c.file) == "folder.log")
            std::filesystem::create_directory(path);
        // Truncated archives are built here: a one-member archive cut to half its size. "t.log.gz"
        // has bytes of its own and is skipped.
        if (std::string_view(c.file).starts_with("t.") && c.bytes.empty()) {
            const auto format = std::string_view(c.file).ends_with(".zip") ? test::TFixtureFormat::Zip
                                                                           : test::TFixtureFormat::Tar;
            test::WriteArchive(path, format, {{"a.log", ElasticLog()}});
            const std::string whole = test::ReadFile(path);
            test::WriteFile(path, whole.substr(0, whole.size() / 2));
        }
        // Every case also has a garbled known-file list, which the load must get past; the
        // explicit length keeps the leading NUL byte.
        harness.Write("KnownFiles.dat",
                      std::string("\0\xff*garbage*\n*1*2*3*4*5*6\n", 24) + binary.substr(0, 5000));
        // A separate clean harness loads good.log alone, giving the hits and problems it should
        // add.
        const TLoadOutcome expected = [&] {
            TLoadHarness clean;
            return clean.Load(Files({clean.Write("good.log", MultiSiteLog(300))}));
        }();
        const TLoadOutcome outcome = harness.Load(Files({path, good}), 2);
        EXPECT_FALSE(outcome.Aborted);
        ASSERT_GE(outcome.Hits.size(), expected.Hits.size() + c.keptHits);
        // The bad file comes first in the list, so the good file's hits must be the last ones,
        // equal to the clean load's.
        EXPECT_EQ(std::vector<std::string>(outcome.Hits.end() - static_cast<long>(expected.Hits.size()),
                                           outcome.Hits.end()),
                  expected.Hits);
        // All read errors are gathered into a single warning.
        ASSERT_THAT(outcome.Messages, SizeIs(1));
        EXPECT_THAT(outcome.Messages[0], HasSubstr("Error(s) occured while reading log files:"));
        EXPECT_THAT(outcome.Messages[0], HasSubstr(c.message));
        // A file that failed or was damaged gets no cache: the next load tries it again.
        // Nor a known-file record, so that a load of a date range cannot pass it over.
        TKnownFiles known(harness.Options.KnownFilesFileName);
        EXPECT_NE(known.Find(good), nullptr);
        EXPECT_EQ(known.Find(path), nullptr);
        const TLoadOutcome next = harness.Load(Files({path, good}), 2);
        // good.log replays, and the bad file is read from disk again.
        EXPECT_THAT(next.FilesLeft, SizeIs(1));
    }
}

TEST(Loader, EveryLineHandedOverCountsOnce) {
    const std::string line = R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)";
    const std::string ten = "0123456789";
    // Ten copies of the text, one per character of ten.
    const auto repeat = [&](const std::string& text) {
        std::string all;
        for (std::size_t i = 0; i < ten.size(); ++i)
            all += text;
        return all;
    };
    struct Case {
        const char* name;
        std::string text;
        std::int64_t lines;
        std::size_t hits;
    };
    // Blank lines count as lines read. "LF blank lines" is 1 line, 10 blank and 1 line, so 12
    // lines and 2 hits. "Mixed" gives line, three empty lines, line, two empty lines: 7. A file
    // with no format counts nothing.
    const Case cases[] = {
        {"LF blank lines", line + "\n" + repeat("\n") + line + "\n", 12, 2},
        {"CR LF blank lines", line + "\r\n" + repeat("\r\n") + line + "\r\n", 12, 2},
        {"CR blank lines", line + "\r" + repeat("\r") + line + "\r", 12, 2},
        {"blank lines of blanks", line + "\n" + repeat(" \t\n") + line, 12, 2},
        {"blank lines first", repeat("\n") + line + "\n", 11, 1},
        {"LF, CR LF and CR mixed", line + "\n\n\r\n\r" + line + "\n\r\r\n", 7, 2},
        {"blank lines at the end without a last break", line + "\n\n\n", 3, 1},
        {"only blank lines: no format, nothing handed over", repeat("\n") + repeat("\r\n"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLoadHarness harness;
        const std::string path = harness.Write("blank.log", c.text);
        for (const int threads : {0, 2}) {
            // Cleared so each thread count starts cold and writes its own cache; the replay must
            // then count the same lines.
            TCaching(harness.Options.CacheFolder, {}, "").Clear();
            const TLoadOutcome cold = harness.Load(Files({path}), threads);
            EXPECT_EQ(cold.LinesRead, c.lines) << threads;
            EXPECT_THAT(cold.Hits, SizeIs(c.hits));
            EXPECT_THAT(cold.Problems, IsEmpty());
            // The cache gives the same count.
            const TLoadOutcome replayed = harness.Load(Files({path}), threads);
            EXPECT_EQ(replayed.LinesRead, c.lines) << threads;
        }
    }
}

TEST(Loader, AFileOfNoKnownFormatIsOneProblemNamingItAndIsReadAgainNextTime) {
    const std::string zeros(5000, '\0');
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(3000, '\x01');
    // UTF-16 text of 100 control bytes and a line break.
    const std::string utf16Zeros = test::Utf16(std::string(100, '\x01') + "\n", false, true);
    TLoadHarness fixtures;
    const std::string apache = MultiSiteLog(50);
    std::string member;
    // Five Apache lines make up the zip's good member, which gives the zip case its 5 other hits.
    for (int i = 0; i < 5; ++i)
        member += R"(1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 1)"
                  "\n";
    test::WriteArchive(fixtures.Folder / "a.zip", test::TFixtureFormat::Zip,
                       {{"zeros.log", zeros}, {"good.log", member}});
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        std::size_t otherHits; // of the file's other parts
    };
    const Case cases[] = {
        {"zero bytes", "zeros.log", zeros, 0},
        {"zero bytes, gzipped", "zeros.log.gz", test::GzipMember(zeros), 0},
        {"zero bytes as a zip member", "zeros.zip", test::ReadFile(fixtures.Folder / "a.zip"), 5},
        {"an image", "image.log", image, 0},
        {"control characters in UTF-16", "utf16.log", utf16Zeros, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLoadHarness harness;
        const std::string good = harness.Write("good.log", apache);
        const std::string path = harness.Write(c.file, c.bytes);
        const TLoadOutcome expected = [&] {
            TLoadHarness clean;
            return clean.Load(Files({clean.Write("good.log", apache)}));
        }();
        for (int load = 0; load < 2; ++load) {
            const TLoadOutcome outcome = harness.Load(Files({path, good}), 2);
            EXPECT_FALSE(outcome.Aborted);
            EXPECT_THAT(outcome.Messages, IsEmpty());
            // The other file comes first once it is replayed from its cache.
            const std::size_t at = load == 0 ? 0 : expected.Problems.size();
            // Exactly one problem more than the clean load has, and it names the path.
            ASSERT_THAT(outcome.Problems, SizeIs(expected.Problems.size() + 1));
            EXPECT_THAT(outcome.Problems[at], ::testing::StartsWith("Log file format not recognised, nothing "
                                                                    "read from " +
                                                                    path + " ::: "));
            std::vector<std::string> otherProblems = outcome.Problems;
            otherProblems.erase(otherProblems.begin() + static_cast<long>(at));
            EXPECT_EQ(otherProblems, expected.Problems);
            // Only the zip case adds hits of its own, those of its good.log member.
            ASSERT_THAT(outcome.Hits, SizeIs(expected.Hits.size() + c.otherHits));
            // The good file's hits must appear as one unbroken run.
            EXPECT_NE(std::search(outcome.Hits.begin(), outcome.Hits.end(), expected.Hits.begin(),
                                  expected.Hits.end()),
                      outcome.Hits.end());
            // Neither a cache nor a known-file record: the next load reads it and tells again.
            EXPECT_THAT(outcome.FilesLeft, SizeIs(load == 0 ? 2 : 1));
            TKnownFiles known(harness.Options.KnownFilesFileName);
            EXPECT_EQ(known.Find(path), nullptr);
            EXPECT_NE(known.Find(good), nullptr);
            // The file on disk is left unchanged.
            EXPECT_EQ(test::ReadFile(path), c.bytes);
        }
    }
}

TEST(Loader, FormatTooLongLinesAndPartialFiles) {
    TLoadHarness harness;
    const std::string elastic = ElasticLog();
    std::string apache;
    // The first 10 lines of the elastic log, so each copy of apache gives 10 hits.
    for (std::size_t at = 0, line = 0; line < 10; ++line) {
        const std::size_t end = elastic.find('\n', at) + 1;
        apache += elastic.substr(at, end - at);
        at = end;
    }
    // 500000 bytes longer than the buffer, so the line cannot fit in it.
    const std::string longLine(TSingleBuffer::Capacity + 500000, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::size_t hits;
        std::vector<std::string> problemHeads;
        bool cached;
    };
    // One unknown line first does not stop the format being found, but two do. An over-long line
    // is one problem, and the apache lines around it still give 10 or 20 hits.
    const Case cases[] = {
        {"a comment of another format first", "% some header\n" + apache, 10, {}, true},
        {"two unknown lines: the file is passed over, and said so",
         "junk\nmore junk\n" + apache,
         0,
         {"Log file format not recognised, nothing read from "},
         false},
        {"a line longer than the buffer is a problem",
         apache + longLine + "\n" + apache,
         20,
         {"Line is longer than 2000000 bytes ::: xxxx"},
         true},
        {"so is a first line longer than the buffer, and the lines after it tell the format",
         longLine + "\r\n" + apache,
         10,
         {"Line is longer than 2000000 bytes ::: xxxx"},
         true},
        {"a file of one over-long line", longLine, 0, {"Line is longer than 2000000 bytes ::: xxxx"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = harness.Write("f.log", c.text);
        for (const int threads : {0, 2}) {
            TCaching(harness.Options.CacheFolder, {}, "").Clear();
            const TLoadOutcome outcome = harness.Load(Files({path}), threads);
            EXPECT_THAT(outcome.Hits, SizeIs(c.hits));
            EXPECT_THAT(outcome.Messages, IsEmpty());
            ASSERT_EQ(outcome.Problems.size(), c.problemHeads.size());
            for (std::size_t i = 0; i < c.problemHeads.size(); ++i)
                EXPECT_TRUE(outcome.Problems[i].starts_with(c.problemHeads[i]))
                    << outcome.Problems[i].substr(0, 80);
            // A file has a cache exactly when cached is true: the next load then reads nothing
            // from disk.
            EXPECT_EQ(harness.Load(Files({path}), threads).FilesLeft.empty(), c.cached);
        }
    }
    // A ".gz" file that breaks after its first blocks: its lines so far stay, its cache goes.
    std::string big;
    // At least three buffers of text, so reading breaks after several full blocks.
    while (big.size() < 3 * TSingleBuffer::Capacity)
        big += ElasticLog();
    const std::string gzip = test::GzipMember(big);
    // Cut at three quarters of the compressed size.
    const std::string broken = harness.Write("broken.log.gz", gzip.substr(0, gzip.size() * 3 / 4));
    TCaching(harness.Options.CacheFolder, {}, "").Clear();
    const TLoadOutcome outcome = harness.Load(Files({broken}), 2);
    EXPECT_GE(outcome.Hits.size(), 10000u);
    // The break is one warning, and the next load reads the file from disk again because no cache
    // was kept.
    EXPECT_THAT(outcome.Messages, SizeIs(1));
    EXPECT_THAT(harness.Load(Files({broken}), 2).FilesLeft, SizeIs(1));
}

} // namespace
} // namespace qfo
