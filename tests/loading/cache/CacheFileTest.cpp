/*
 * Tests the cache file writer and reader as a pair: records go through TCacheFileWriter into a
 * temporary path, Commit moves them to the final name, and TCacheFileReader replays them. The
 * tests check the exact bytes of a one-record file, how appended item bytes are grouped into
 * blocks, and that a zipped cache is an archive whose single entry holds the plain bytes. Plain
 * and zipped files must round-trip; foreign or wrong-version headers are refused. Damaged or cut
 * files must end replay with an error after the good records, and a failed write must throw at
 * Commit and leave no file.
 */
#include "loading/CacheImage.h"
#include "loading/SampleRecords.h"
#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/CacheFileReader.h"
#include "loading/cache/CacheFileWriter.h"
#include "platform/ArchiveReader.h"
#include "support/FileSizeLimit.h"
#include "support/TestFolders.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::ExpectSameRecord;
using test::ReadFile;
using test::SampleRecords;
using test::TTempFolder;
using test::WriteFile;

// Spaces and newlines may only sit between pairs; every other position starts a two-digit pair
// read in base 16, so "0a ff" gives the bytes 10 and 255.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ' || hex[i] == '\n') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        i += 2;
    }
    return bytes;
}

// Writes to path + ".tmp" and passes the final file name along, which the zipped test shows
// becomes the archive entry's name. Every Append must succeed; Commit moves the file to path, and
// the returned bytes are what landed there. A level of 0 writes the plain layout, 1 a zipped one.
std::string WriteCache(const std::string& path, const std::vector<TLogDataRec>& records, int zipLevel = 0) {
    TCacheFileWriter writer(path + ".tmp", std::filesystem::path(path).filename().string(), zipLevel);
    for (const TLogDataRec& record : records)
        EXPECT_TRUE(writer.Append(record));
    writer.Commit(path);
    return ReadFile(path);
}

// Reads until ReadRecord returns false. When bytes is given, each record's reported size is added
// to the caller's value rather than replacing it, so the caller must start it at zero. Errors from
// a damaged file are not caught here; the zipped damage tests rely on them reaching
// EXPECT_ANY_THROW.
std::vector<TLogDataRec> ReadAll(const std::string& path, std::size_t* bytes = nullptr) {
    TCacheFileReader reader(path);
    std::vector<TLogDataRec> records;
    TLogDataRec record;
    std::size_t size = 0;
    while (reader.ReadRecord(record, size)) {
        records.push_back(record);
        if (bytes != nullptr)
            *bytes += size;
    }
    return records;
}

// The header and one record, field by field as the layout gives them.
const std::string GoldenHeader =
    FromHex("1e 51 75 61 72 72 79 20 46 65 6e 20 4f 72 62 69 74 20 43 61 63 68 65"
            "20 46 69 6c 65 20 20 20 00 00 00 00 00 00 00 00 40");

// Any change to the order, width or encoding of a field in the writer changes these bytes, so a
// layout change must update this image together with the reader.
TEST(CacheFile, BytesFollowTheLayout) {
    // 2023-03-15 12:00, 10.0.0.1, POST /a?b=1, 301, 258 bytes, 7 ms.
    TLogDataRec record;
    record.Time = 45000.5;
    StrToIP("10.0.0.1", record.ClientIP);
    record.ClientIsIP = true;
    record.UserName = "u";
    record.Method = MethodPost;
    record.UriStem = "/a";
    record.UriQuery = "b=1";
    record.Status = 301;
    record.BytesSent = 258;
    record.TimeTaken = 7;
    record.UserAgent = "A";
    record.Cookie = "-";
    record.Referrer = "r";
    const std::string expected = GoldenHeader + FromHex("02 5d000000 136089df"
                                                        "01"
                                                        "00000000 10f9e540"
                                                        "0100000a ffff0000 00000000 00000000"
                                                        "00000000"
                                                        "01"
                                                        "01000000 75"
                                                        "02"
                                                        "02000000 2f61"
                                                        "03000000 623d31"
                                                        "2d010000"
                                                        "00000000"
                                                        "0201000000000000"
                                                        "00000000"
                                                        "07000000"
                                                        "00"
                                                        "00000000"
                                                        "01000000 41"
                                                        "01000000 2d"
                                                        "01000000 72"
                                                        "00 01000000");
    // Level 0 and a single record, so the file is the header, one block holding the record, and
    // the end, with nothing compressed.
    TTempFolder folder;
    EXPECT_EQ(WriteCache(folder.Folder() + "golden.cache", {record}), expected);
}

// Both files come from the same records, so the zipped one must open as an archive and give back,
// byte for byte, the plain file written at level 0.
TEST(CacheFile, ZippedFileHoldsThePlainBytesAsItsOneEntry) {
    TTempFolder folder;
    const std::string plain = WriteCache(folder.Folder() + "plain.cache", SampleRecords());
    const std::string zipped = WriteCache(folder.Folder() + "abc.cache", SampleRecords(), 1);
    ASSERT_EQ(zipped.substr(0, 2), "PK");
    TArchiveReader archive(folder.Folder() + "abc.cache", TArchiveKind::Zip);
    ASSERT_TRUE(archive.NextEntry());
    EXPECT_EQ(archive.EntryName(), "abc.cache");
    // The buffer is larger than the plain bytes, so an entry longer than expected is read past
    // plain's size and shows as a mismatch instead of stopping exactly at it.
    std::string content(plain.size() + 10, '\0');
    std::size_t got = 0;
    while (std::size_t n = archive.Read(content.data() + got, content.size() - got))
        got += n;
    content.resize(got);
    EXPECT_EQ(content, plain);
    EXPECT_FALSE(archive.NextEntry());
}

TEST(CacheFile, AppendedItemsEndABlockBeforeTheAppendThatWouldOverflowIt) {
    // The writer's blocks hold a quarter of a megabyte of items; an append is never split.
    constexpr std::size_t BlockSize = 1 << 18;
    // Whole lines are appended until the size is reached, so each append is at least the bytes
    // asked for.
    const auto items = [](std::size_t bytes) {
        std::string lines;
        while (lines.size() < bytes)
            CacheFile::AppendLines(lines, 1);
        return lines;
    };
    // The appends' sizes and the blocks they make, in appends.
    const std::vector<std::string> appends = {items(BlockSize / 3),
                                              items(BlockSize / 3),
                                              items(BlockSize / 2),
                                              items(BlockSize + 10),
                                              items(10),
                                              items(BlockSize - 20),
                                              items(10)};
    // Traced: appends 0 and 1, about a third each, share a block; adding the half-block append 2
    // would overflow it, so a new block starts. Append 3 is larger than a block yet stays whole in
    // its own block, and append 6 does not fit after 4 and 5.
    const std::vector<std::vector<std::size_t>> blocks = {{0, 1}, {2}, {3}, {4, 5}, {6}};
    std::string expected = CacheFile::Header();
    for (const std::vector<std::size_t>& block : blocks) {
        std::string bytes;
        for (const std::size_t append : block)
            bytes += appends[append];
        expected += CacheFile::BlockHeader(bytes) + bytes;
    }
    expected += CacheFile::End(static_cast<std::uint32_t>(blocks.size()));

    TTempFolder folder;
    const std::string path = folder.Folder() + "appends.cache";
    {
        TCacheFileWriter writer(path + ".tmp", "appends.cache", 0);
        // Each append is taken by value, so AppendBytes may take over the copy's contents; the
        // test expects the copy to be left empty.
        for (std::string append : appends) {
            EXPECT_TRUE(writer.AppendBytes(append, 0));
            EXPECT_TRUE(append.empty());
        }
        writer.Commit(path);
    }
    // EXPECT_TRUE only reports that the strings differ, where EXPECT_EQ would print both
    // quarter-megabyte-sized strings.
    EXPECT_TRUE(ReadFile(path) == expected);
}

// Even an empty or single-record cache must be written as an archive and replay exactly its
// records.
TEST(CacheFile, ZippedCachesOfNoneOrOneRecordReplay) {
    TTempFolder folder;
    const std::vector<TLogDataRec> cases[] = {{}, {SampleRecords()[1]}};
    for (const std::vector<TLogDataRec>& records : cases) {
        const std::string path = folder.Folder() + "small" + std::to_string(records.size()) + ".cache";
        ASSERT_EQ(WriteCache(path, records, 1).substr(0, 2), "PK");
        const std::vector<TLogDataRec> replayed = ReadAll(path);
        ASSERT_EQ(replayed.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            ExpectSameRecord(records[i], replayed[i]);
    }
}

TEST(CacheFile, ZippedCacheOfTheEarlierStreamingWriterReplays) {
    // Its entry carries a data descriptor after the data and ZIP64 fields.
    const std::vector<TLogDataRec> replayed = ReadAll(QFO_TEST_FIXTURES "/cache/streamed.cache");
    // The fixture must replay as the sample records, in order, through the same reader used for
    // current files.
    ASSERT_EQ(replayed.size(), SampleRecords().size());
    for (std::size_t i = 0; i < replayed.size(); ++i)
        ExpectSameRecord(SampleRecords()[i], replayed[i]);
}

class CacheFileRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CacheFileRoundTrip, ReplayGivesTheRecordsWritten) {
    TTempFolder folder;
    // Enough records to cross the writer's and the reader's block boundaries.
    std::vector<TLogDataRec> records;
    // Each copy gets its own stem suffix and time, so a record replayed in the wrong place fails
    // ExpectSameRecord.
    for (int i = 0; i < 20'000; ++i) {
        for (TLogDataRec record : SampleRecords()) {
            record.UriStem += std::to_string(i);
            record.Time += i / 86400.0;
            records.push_back(record);
        }
    }
    const std::string path = folder.Folder() + "round.cache";
    const std::string bytes = WriteCache(path, records, GetParam());
    std::size_t recordBytes = 0;
    const std::vector<TLogDataRec> replayed = ReadAll(path, &recordBytes);
    ASSERT_EQ(replayed.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ExpectSameRecord(records[i], replayed[i]);
    // Only the plain file's bytes can be checked this way; a zipped file's size has no fixed
    // relation to the record sizes.
    if (GetParam() == 0) {
        // Sizes cover all but the header, the blocks' headers and the end.
        const std::size_t framing = bytes.size() - recordBytes - CacheFile::HeaderSize - CacheFile::EndSize;
        // What remains once the record sizes, the header and the end are taken off must be whole
        // block headers, and more than one, so the reader crossed block boundaries.
        EXPECT_EQ(framing % CacheFile::BlockHeaderSize, 0u);
        EXPECT_GT(framing / CacheFile::BlockHeaderSize, 1u) << "several blocks";
    }
}

// The parameter is the zip level: 0 for plain, 1 for zipped.
INSTANTIATE_TEST_SUITE_P(PlainAndZipped, CacheFileRoundTrip, ::testing::Values(0, 1));

TEST(CacheFile, AFileThatIsNoCacheOfThisVersionIsRefused) {
    TTempFolder folder;
    const std::string path = folder.Folder() + "x.cache";
    std::string wrongVersion = GoldenHeader + "\0";
    wrongVersion[38] = static_cast<char>(0xf0);
    wrongVersion[39] = 0x3f; // 1.0: the caches of the earlier layout are read again from their logs
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "Cache file not of the correct format"},
        {GoldenHeader.substr(0, 39), "Cache file not of the correct format"},
        {"\x1e"
         "Another Program's Cache File  " +
             GoldenHeader.substr(31),
         "Cache file not of the correct format"},
        {wrongVersion, "Cache file wrong version"},
        {"PK\x03\x04 not really a zip", nullptr},
    };
    // Every case must throw std::runtime_error from the constructor. For the bytes that only begin
    // like an archive, any such error will do, so the message is not checked.
    for (const auto& c : cases) {
        WriteFile(path, c.bytes);
        try {
            TCacheFileReader reader(path);
            ADD_FAILURE() << "accepted: " << c.bytes.size() << " bytes";
        } catch (const std::runtime_error& error) {
            if (c.message != nullptr) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
}

// Replays a damaged cache: the records before the damage, then the error naming the file.
std::size_t RecordsBeforeDamage(const std::string& path) {
    // Counts the records read until the reader throws. The message must name the path exactly. A
    // file that replays to its end is a failure, though the count is still returned.
    TCacheFileReader reader(path);
    TLogDataRec record;
    std::size_t size = 0;
    std::size_t count = 0;
    try {
        while (reader.ReadRecord(record, size))
            ++count;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cache file damaged (" + path + ")");
        return count;
    }
    ADD_FAILURE() << "no damage seen in " << path;
    return count;
}

TEST(CacheFile, DamageEndsTheReplayWithAnErrorAfterTheGoodBlocks) {
    TTempFolder folder;
    const std::string path = folder.Folder() + "d.cache";
    const std::vector<TLogDataRec> sample = SampleRecords();
    std::vector<TLogDataRec> records;
    for (int i = 0; i < 3; ++i)
        records.insert(records.end(), sample.begin(), sample.end());
    const std::vector<std::string> items = test::RecordItems(records);
    const test::TCacheImage good = test::CacheImage(items, 2);
    // Overwrites four bytes in host byte order. The offsets used below add one to a block's start,
    // past the one-byte marker that comes before a length in the golden layout.
    const auto withLength = [&](std::size_t at, std::uint32_t length) {
        std::string bytes = good.Bytes;
        std::memcpy(bytes.data() + at, &length, 4);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::size_t goodRecords;
    } cases[] = {
        {"no end", good.Bytes.substr(0, good.Blocks.back()), 6},
        {"a zero byte in place of the second block's marker",
         good.Bytes.substr(0, good.Blocks[1]) + '\0' + good.Bytes.substr(good.Blocks[1] + 1), 2},
        {"cut inside the second block", good.Bytes.substr(0, good.Items[3] + 30), 2},
        {"cut inside a block's header", good.Bytes.substr(0, good.Blocks[0] + 3), 0},
        {"header only", good.Bytes.substr(0, 40), 0},
        {"a length far beyond the file", withLength(good.Blocks[0] + 1, 0xFFFFFFF0u), 0},
        {"a length just beyond the file",
         withLength(good.Blocks[1] + 1, static_cast<std::uint32_t>(good.Bytes.size())), 2},
        {"a record text longer than its block", withLength(good.Items[0] + 1 + 8 + 16, 1000), 0},
        {"a flipped byte in the last record",
         [&] {
             std::string bytes = good.Bytes;
             // Flips one bit inside record 5. The expected 4 shows that the record before it in
             // the same block is lost as well.
             bytes[good.Items[5] + 40] ^= 0x20;
             return bytes;
         }(),
         4},
        {"a client flag that is no flag", good.WithItemByte(2, test::ClientFlagOffset(items[2]), 5), 2},
    };
    // The expected counts come in whole blocks: damage anywhere after the first block keeps 2
    // records, and damage in the first block or its header keeps none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.bytes);
        EXPECT_EQ(RecordsBeforeDamage(path), c.goodRecords);
    }
}

TEST(CacheFile, DamagedZippedCacheIsReportedNotReplayedWhole) {
    TTempFolder folder;
    const std::string path = folder.Folder() + "z.cache";
    std::vector<TLogDataRec> records;
    for (int i = 0; i < 2000; ++i)
        records.push_back(SampleRecords()[i % 2]);
    // The file is cut to 100 bytes and to half its size, and separately a single byte a third of
    // the way in is changed. Each version must throw somewhere between opening and the last record
    // instead of replaying as if whole.
    const std::string good = WriteCache(path, records, 1);
    for (const std::size_t keep : {std::size_t{100}, good.size() / 2}) {
        WriteFile(path, good.substr(0, keep));
        EXPECT_ANY_THROW(ReadAll(path)) << keep;
    }
    std::string flipped = good;
    flipped[good.size() / 3] ^= 0x55;
    WriteFile(path, flipped);
    EXPECT_ANY_THROW(ReadAll(path));
}

TEST(CacheFile, ACutZippedCacheKeepsTheRecordsBeforeTheCut) {
    TTempFolder folder;
    const std::string path = folder.Folder() + "cut.cache";
    std::vector<TLogDataRec> records;
    for (int i = 0; i < 30'000; ++i)
        records.push_back(SampleRecords()[i % 2]);
    // Half a zipped file must still give back more than a quarter of the records, but not all,
    // before the error that names the file.
    const std::string good = WriteCache(path, records, 1);
    WriteFile(path, good.substr(0, good.size() / 2));
    const std::size_t kept = RecordsBeforeDamage(path);
    EXPECT_GT(kept, records.size() / 4);
    EXPECT_LT(kept, records.size());
}

TEST(CacheFile, AFailedWriteIsReportedAtCommitAndLeavesNoFile) {
    TTempFolder folder;
    // The folder "gone/" is never created, so the temporary file cannot be opened. Append reports
    // false, Commit throws, and the temporary folder must hold no temporary or final file.
    const std::string missing = folder.Folder() + "gone/";
    TCacheFileWriter writer(missing + "a.cache.tmp", "a.cache", 0);
    EXPECT_FALSE(writer.Append(SampleRecords()[0]));
    EXPECT_THROW(writer.Commit(missing + "a.cache"), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(CacheFile, AWriteThatFailsMidwayIsReportedAndLeavesNoFile) {
    for (const int zipLevel : {0, 1}) {
        SCOPED_TRACE(zipLevel);
        TTempFolder folder;
        {
            // The limit object stays alive for the writer's whole life in this scope. Appends stop
            // at the first failure, and Commit must still throw.
            const test::TFileSizeLimit limit(100'000);
            TCacheFileWriter writer(folder.Folder() + "a.cache.tmp", "a.cache", zipLevel);
            // Far more than the limit, even compressed.
            for (int i = 0; i < 100'000; ++i) {
                TLogDataRec record = SampleRecords()[i % 2];
                // The multiplied index gives each record a different stem, so the data stays
                // larger than the limit after compression too.
                record.UriStem += std::to_string(i * 7919);
                if (!writer.Append(record))
                    break;
            }
            EXPECT_THROW(writer.Commit(folder.Folder() + "a.cache"), std::runtime_error);
        }
        // Checked after the writer's scope has ended, so nothing is left behind once the writer is
        // destroyed either.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }
}

} // namespace
} // namespace qfo
