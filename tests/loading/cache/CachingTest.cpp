/*
 * Tests drive TCaching through its whole use: writing a cache for a log and recording it in
 * index.dat, then finding, replaying, listing, trimming and clearing caches from a later instance
 * on the same folder. An index line holds the log, the cache name, the log's size, a version
 * number, the parser fingerprint and the log's write time. The fixture holds two temporary
 * folders, one for caches and one for logs. Its helpers write a cache with BeginCache,
 * AppendRecord and EndCache, and replay one with OpenCache, ReadRecord and CloseRead. Index tests
 * write index.dat by hand to see which entries survive loading and cleanup, and a last group
 * checks the parser fingerprint.
 */
#include "loading/cache/Caching.h"

#include "loading/SampleRecords.h"
#include "loading/parsing/ParserFingerprint.h"
#include "support/TestFolders.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qfo {
namespace {

using test::ExpectSameRecord;
using test::FileExists;
using test::ReadFile;
using test::SampleRecords;
using test::TTempFolder;
using test::WriteFile;

// Sixteen characters with no '|' and no line break, so it fits as one index field.
const std::string Fingerprint = "0123456789abcdef";

std::string WriteTimeText(const std::string& log) {
    // The log's write time as decimal text, exactly as it appears in the last field of an index
    // line.
    return std::to_string(ReadLogStamp(log)->WriteTime);
}

class CachingTest : public ::testing::Test {
protected:
    std::string Folder() const { return cache_.Folder(); }
    std::string Log(const std::string& name) const { return logs_.Folder() + name; }

    // With the default {false, 0}, the first field decides whether the cache is zipped, since the
    // round trip checks the "PK" start against it; the second is the limit that the trimming test
    // sets to 3 and 1.
    TCaching Open(TCacheSettings settings = {false, 0}, const std::string& fingerprint = Fingerprint) const {
        return TCaching(Folder(), settings, fingerprint);
    }
    static std::string WriteCache(TCaching& caching, const std::string& log,
                                  const std::vector<TLogDataRec>& records = SampleRecords()) {
        // BeginCache takes the log's stamp, so the log file must exist before a cache is written
        // for it.
        caching.BeginCache(log, *ReadLogStamp(log));
        for (const TLogDataRec& record : records)
            EXPECT_TRUE(caching.AppendRecord(record));
        caching.EndCache();
        std::string cacheFile;
        // Returns the name the cache was registered under; the tests join it to Folder() to reach
        // the file.
        EXPECT_TRUE(caching.FindCacheFile(log, cacheFile));
        return cacheFile;
    }
    std::set<std::string> FilesInCache() const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(Folder()))
            names.insert(item.path().filename().string());
        return names;
    }
    std::vector<TLogDataRec> Replay(TCaching& caching, const std::string& cacheFile) const {
        caching.OpenCache(cacheFile);
        std::vector<TLogDataRec> records;
        TLogDataRec record;
        std::size_t size = 0;
        // ReadRecord returns false at the end; size receives a value these tests ignore.
        while (caching.ReadRecord(record, size))
            records.push_back(record);
        caching.CloseRead();
        return records;
    }

    TTempFolder cache_;
    TTempFolder logs_;
};

class CachingRoundTrip : public CachingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CachingRoundTrip, ALaterLoadFindsTheIndexedCacheAndReplaysIt) {
    const std::string log = Log("access.log");
    // "twelve bytes" is 12 characters, which is the size stored in the index.
    WriteFile(log, "twelve bytes");
    std::string cacheFile;
    {
        TCaching caching = Open({GetParam(), 0});
        cacheFile = WriteCache(caching, log);
    }
    // 26 = 20 name characters of lowercase letters and digits, followed by the 6 characters of
    // ".cache".
    EXPECT_EQ(cacheFile.size(), 26u);
    EXPECT_EQ(cacheFile.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), 20u);
    // A zipped cache starts with the zip signature "PK"; a plain one must not.
    EXPECT_EQ(ReadFile(Folder() + cacheFile).substr(0, 2) == "PK", GetParam());
    // Log, cache name, size 12, version 1.00, fingerprint and write time, joined by "|||" and
    // ended by CR LF.
    EXPECT_EQ(ReadFile(Folder() + "index.dat"), log + "|||" + cacheFile + "|||12|||1.00|||" + Fingerprint +
                                                    "|||" + WriteTimeText(log) + "\r\n");

    TCaching later = Open();
    later.LoadIndex();
    EXPECT_EQ(later.GetStoredSize(log), 12u);
    std::string found;
    // Lookup is by exact name, so a name that differs only in letter case finds nothing.
    EXPECT_FALSE(later.FindCacheFile(Log("Access.Log"), found)) << "another file on Linux";
    ASSERT_TRUE(later.FindCacheFile(log, found));
    EXPECT_EQ(found, cacheFile);
    const std::vector<TLogDataRec> replayed = Replay(later, found);
    const std::vector<TLogDataRec> expected = SampleRecords();
    ASSERT_EQ(replayed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ExpectSameRecord(expected[i], replayed[i]);
}

INSTANTIATE_TEST_SUITE_P(PlainAndZipped, CachingRoundTrip, ::testing::Bool());

TEST_F(CachingTest, OnlyACompleteCacheWithRecordsIsKept) {
    const std::string log = Log("a.log");
    WriteFile(log, "x");
    TCaching caching = Open();
    caching.BeginCache(log, {1, 0});
    // A cache that ends with no records is not kept.
    caching.EndCache();
    caching.BeginCache(log, {1, 0});
    caching.AppendRecord(SampleRecords()[0]);
    EXPECT_TRUE(caching.IsWriting());
    caching.DiscardCache();
    EXPECT_FALSE(caching.IsWriting());
    caching.BeginCache(log, {1, 0});
    caching.AppendRecord(SampleRecords()[0]);
    // After a second BeginCache cuts off the unfinished one, nothing is indexed and one temporary
    // file remains; DiscardCache then removes it.
    caching.BeginCache(log, {1, 0}); // a new file begins before the last one ended
    EXPECT_EQ(caching.Count(), 0);
    EXPECT_TRUE(FilesInCache().size() == 1 && FilesInCache().begin()->ends_with(".cache.tmp"));
    caching.DiscardCache();
    EXPECT_TRUE(FilesInCache().empty());
}

TEST_F(CachingTest, AWriteErrorIsRaisedAndRegistersNothing) {
    const std::string log = Log("a.log");
    WriteFile(log, "x");
    TCaching caching = Open();
    caching.BeginCache(log, {1, 0});
    caching.AppendRecord(SampleRecords()[0]);
    // With the cache folder gone, finishing the file fails: EndCache must throw, stop writing and
    // add no entry.
    std::filesystem::remove_all(Folder());
    EXPECT_THROW(caching.EndCache(), std::runtime_error);
    EXPECT_FALSE(caching.IsWriting());
    EXPECT_EQ(caching.Count(), 0);
}

TEST_F(CachingTest, IndexKeepsValidEntriesOfThisVersionOnly) {
    WriteFile(Log("same"), "1234");
    WriteFile(Log("grown"), "12345");
    WriteFile(Log("nosize"), "1234");
    WriteFile(Log("touched"), "1234");
    WriteFile(Log("untimed"), "1234");
    // Fingerprint and the log's current write time, the tail of a fully valid entry.
    const std::string same = Fingerprint + "|||" + WriteTimeText(Log("same"));
    // A cache-named file outside the cache folder, reached only through "../" in an entry; cleanup
    // must leave it alone.
    WriteFile(logs_.Folder() + "escape.cache", "outside");
    // Cache files for each case, plus a stray one that no entry names; only those of kept entries
    // survive Cleanup.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "stray"})
        WriteFile(Folder() + name + ".cache", "-");
    WriteFile(Folder() + "left.cache.tmp", "-");
    // Kept: a full entry whose size and time match the log, one with "1,00" as its version, and
    // the three-field "oldest". Dropped: a write time one off, version 2.00, a size that no longer
    // matches or is not a number, a missing cache file, a name that leaves the folder or names
    // index.dat, and lines without fields. "untimed" is dropped while "comma", also without a
    // time, is kept; the log behind "comma" does not exist on disk.
    const struct {
        std::string line;
        bool kept;
    } cases[] = {
        {Log("same") + "|||a.cache|||4|||1.00|||" + same, true},
        {Log("touched") + "|||h.cache|||4|||1.00|||" + Fingerprint + "|||" +
             std::to_string(ReadLogStamp(Log("touched"))->WriteTime - 1),
         false},
        {Log("untimed") + "|||i.cache|||4|||1.00|||" + Fingerprint, false},
        {Log("comma") + "|||b.cache|||4|||1,00|||" + Fingerprint, true},
        {Log("oldest") + "|||c.cache|||4", true},
        {Log("newer") + "|||d.cache|||4|||2.00|||" + Fingerprint, false},
        {Log("grown") + "|||e.cache|||4|||1.00|||" + same, false},
        {Log("nosize") + "|||f.cache|||four|||1.00|||" + same, false},
        {Log("nocache") + "|||missing.cache|||4|||1.00|||" + Fingerprint, false},
        {Log("escape") + "|||../" + logs_.Path().filename().string() + "/" + "escape.cache|||4|||1.00|||" +
             Fingerprint,
         false},
        {Log("notcache") + "|||index.dat|||4|||1.00|||" + Fingerprint, false},
        {"a line without separators", false},
        {"", false},
    };
    std::string index;
    for (const auto& c : cases)
        index += c.line + "\r\n";
    WriteFile(Folder() + "index.dat", index);

    TCaching caching = Open();
    caching.LoadIndex();
    for (const auto& c : cases) {
        // Lines without a separator have no log name to look up.
        if (c.line.find("|||") != std::string::npos) {
            // GetStoredSize gives the stored 4 for a kept entry and 0 for one dropped at load.
            EXPECT_EQ(caching.GetStoredSize(c.line.substr(0, c.line.find("|||"))), c.kept ? 4u : 0u)
                << c.line;
        }
    }
    std::vector<std::string> indexed;
    caching.AddCachedLogs(indexed, "*");
    // Three entries are kept, but only two carry this fingerprint and are listed.
    EXPECT_EQ(caching.Count(), 3);
    EXPECT_EQ(std::set<std::string>(indexed.begin(), indexed.end()),
              (std::set<std::string>{Log("same"), Log("comma")}))
        << "the entry without a fingerprint serves no load";

    // Cleanup deletes files in the cache folder that no kept entry names, including the left
    // temporary file, and nothing outside the folder.
    caching.Cleanup();
    EXPECT_EQ(FilesInCache(), (std::set<std::string>{"a.cache", "b.cache", "c.cache", "index.dat"}));
    EXPECT_EQ(ReadFile(logs_.Folder() + "escape.cache"), "outside");
    TCaching reread = Open();
    reread.LoadIndex();
    // The kept entries are still there when the index is loaded again.
    EXPECT_EQ(reread.Count(), 3);
}

TEST_F(CachingTest, AnotherFingerprintInvalidatesTheCacheForThatLoadOnly) {
    const std::string log = Log("a.log");
    WriteFile(log, "x");
    {
        TCaching caching = Open();
        WriteCache(caching, log);
    }
    // Same folder, other fingerprint: the entry written above no longer matches.
    TCaching other = Open({false, 0}, "fedcba9876543210");
    other.LoadIndex();
    std::vector<std::string> cached;
    other.AddCachedLogs(cached, "*");
    EXPECT_TRUE(cached.empty());
    // Cleanup keeps an entry of another fingerprint, but FindCacheFile for that log drops the
    // entry and deletes its file.
    other.Cleanup();
    EXPECT_EQ(other.Count(), 1) << "upkeep keeps caches of other settings";
    std::string cacheFile;
    EXPECT_FALSE(other.FindCacheFile(log, cacheFile));
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(FilesInCache(), std::set<std::string>{"index.dat"});
}

TEST(ParserFingerprint, ChangesWithEverySettingThatShapesRecords) {
    const TLogParserOptions base;
    // Six option sets: the first is the defaults and each of the others changes one option.
    std::vector<TLogParserOptions> variants(6, base);
    variants[1].TimeCorrection = 1.0 / 24;
    variants[2].ConvertToLower = true;
    variants[3].QueryAsFilename = true;
    variants[4].MultipleSites = true;
    variants[5].IndexFile = "index.html";
    std::set<std::string> fingerprints;
    for (const TLogParserOptions& options : variants) {
        const std::string fingerprint = ParserFingerprint(options);
        // The fingerprint is stored as an index field, so it may hold neither the field separator
        // nor a line break.
        EXPECT_EQ(fingerprint.find_first_of("|\r\n"), std::string::npos);
        fingerprints.insert(fingerprint);
    }
    EXPECT_EQ(fingerprints.size(), variants.size());
    // The same options give the same fingerprint on every call.
    EXPECT_EQ(ParserFingerprint(variants[5]), ParserFingerprint(variants[5]));
    // Caches written before byte counts were kept whole and W3C "-" numbers read are not replayed.
    EXPECT_NE(ParserFingerprint(variants[5]), "4c97842fc8b7006a");
}

TEST_F(CachingTest, CachedLogsAreListedByWildcard) {
    TCaching caching = Open();
    for (const char* name : {"a.log", "b.txt", "c.log"}) {
        WriteFile(Log(name), "x");
        WriteCache(caching, Log(name));
    }
    std::filesystem::remove(Log("c.log")); // rotated away: its cache still serves
    TCaching later = Open();
    later.LoadIndex();
    // Matching logs are appended after what the list already holds.
    std::vector<std::string> list{"first"};
    // Only names matching "*.log" in the logs folder are listed: b.txt is left out, and c.log is
    // listed although it was deleted.
    later.AddCachedLogs(list, logs_.Folder() + "*.log");
    EXPECT_EQ(list, (std::vector<std::string>{"first", Log("a.log"), Log("c.log")}));
}

TEST_F(CachingTest, ANewCacheOfALogReplacesItsOldFile) {
    const std::string log = Log("a.log");
    WriteFile(log, "x");
    TCaching caching = Open();
    const std::string first = WriteCache(caching, log);
    const std::string second = WriteCache(caching, log);
    // Each write gets a new file name and the old file is removed, leaving one cache per log.
    EXPECT_NE(first, second);
    EXPECT_EQ(FilesInCache(), (std::set<std::string>{second, "index.dat"}));
}

// Cache files of about 1.2 MB each.
std::vector<TLogDataRec> BigRecords() {
    TLogDataRec record = SampleRecords()[0];
    // A 100,000-character user agent in each of 12 records.
    record.UserAgent.assign(100'000, 'a');
    return std::vector<TLogDataRec>(12, record);
}

void SetAge(const std::string& path, int hours) {
    // Sets the file's modification time the given number of hours in the past.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(hours));
}

TEST_F(CachingTest, TrimmingDeletesTheLeastRecentlyUsedAndSparesTheNewest) {
    TCaching caching = Open({false, 3});
    std::map<std::string, std::string> cacheOf;
    // Caches a, b and c get ages of 10, 9 and 8 hours, so a is the oldest by file time.
    int age = 10;
    for (const char* name : {"a", "b", "c"}) {
        WriteFile(Log(name), name);
        {
            // Written through an instance without a limit, so none of the three is trimmed while
            // the set is built.
            TCaching unlimited = Open();
            unlimited.LoadIndex();
            cacheOf[name] = WriteCache(unlimited, Log(name), BigRecords());
        }
        SetAge(Folder() + cacheOf[name], age--);
    }
    caching.LoadIndex();
    ASSERT_EQ(caching.Count(), 3);
    // Replaying a makes it the most recently used, so adding d must trim b and c, the two least
    // recently used, and not a.
    Replay(caching, cacheOf["a"]); // used now: the most recent
    WriteFile(Log("d"), "d");
    cacheOf["d"] = WriteCache(caching, Log("d"), BigRecords());
    EXPECT_EQ(FilesInCache(), (std::set<std::string>{cacheOf["a"], cacheOf["d"], "index.dat"}));
    EXPECT_EQ(caching.Count(), 2);
    TCaching reread = Open();
    reread.LoadIndex();
    std::vector<std::string> logs;
    reread.AddCachedLogs(logs, "*");
    EXPECT_EQ(logs, (std::vector<std::string>{Log("a"), Log("d")}));

    // A single cache above the limit stays: it was just written.
    TCaching tight = Open({false, 1});
    tight.LoadIndex();
    WriteFile(Log("e"), "e");
    const std::string newest = WriteCache(tight, Log("e"), BigRecords());
    EXPECT_EQ(FilesInCache(), (std::set<std::string>{newest, "index.dat"}));
    // TrimToSize(0) must return false with only this newest cache in the folder.
    EXPECT_FALSE(tight.TrimToSize(0));
}

TEST_F(CachingTest, ClearEmptiesTheFolderAndSizeCountsCachesAndIndex) {
    TCaching caching = Open();
    WriteFile(Log("a"), "a");
    const std::string cacheFile = WriteCache(caching, Log("a"));
    WriteFile(Folder() + "notes.txt", "kept");
    // GetSize counts the cache file and index.dat but no other file in the folder.
    EXPECT_EQ(caching.GetSize(), std::filesystem::file_size(Folder() + cacheFile) +
                                     std::filesystem::file_size(Folder() + "index.dat"));
    // Clear removes the caches and the index but leaves notes.txt, which it did not write.
    caching.Clear();
    EXPECT_EQ(caching.Count(), 0);
    EXPECT_EQ(FilesInCache(), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(caching.GetSize(), 0u);
}

} // namespace
} // namespace qfo
