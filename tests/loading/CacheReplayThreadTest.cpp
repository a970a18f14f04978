/*
 * Writes cache files, by hand or through TCacheFileWriter, opens them with TCaching and drains a
 * TCacheReplayThread batch by batch through Replay. The tests check that records come back whole
 * and in order up to any damage. They also check that no batch exceeds its limit, that the summed
 * record sizes match the bytes those records take in the file, and that Damaged is set only for
 * damaged or unterminated files. The last test only has to finish: dropping the thread early must
 * not hang.
 */
#include "loading/CacheReplayThread.h"

#include "loading/CacheFileFormat.h"
#include "loading/CacheFileWriter.h"
#include "loading/Caching.h"
#include "loading/SampleRecords.h"
#include "support/TestFolders.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using testing::ExpectSameRecord;
using testing::SampleRecords;

// Records of varied lengths, so that no two batches hold the same bytes.
std::vector<TLogDataRec> VariedRecords(std::size_t count) {
    // Status holds the index, so order can be checked. The uri stem gains i % 40 'x' characters
    // plus the index, so record 41 ends in "/x41".
    std::vector<TLogDataRec> records;
    for (std::size_t i = 0; i < count; ++i) {
        TLogDataRec record = SampleRecords()[i % 2];
        record.UriStem += "/" + std::string(i % 40, 'x') + std::to_string(i);
        record.Status = static_cast<std::int32_t>(i);
        records.push_back(record);
    }
    return records;
}

// What a replay handed out.
struct TReplayed {
    std::vector<TLogDataRec> Records;
    std::size_t Bytes = 0;
    std::size_t LargestBatch = 0;
    bool Damaged = false;
};

// Takes batches until Next returns null, copying each record and summing its size. One more Next
// after the end must still give null.
TReplayed Replay(const std::string& path, std::size_t batchRecords, unsigned decoders = 3) {
    TCaching caching(std::filesystem::path(path).parent_path().string(), {}, "");
    caching.OpenCache(path);
    TReplayed replayed;
    TCacheReplayThread thread(caching, decoders, batchRecords);
    const TCacheReplayThread::TBatch* previous = nullptr;
    std::size_t previousFirst = 0;
    while (const TCacheReplayThread::TBatch* batch = thread.Next()) {
        // The batch taken before stays untouched while the caller holds this one.
        if (previous != nullptr) {
            // Status was set to the index, so comparing it with the copies made earlier shows
            // whether the previous batch's storage was reused too soon.
            for (std::size_t i = 0; i < previous->Count; ++i)
                EXPECT_EQ(previous->Records[i].Status, replayed.Records[previousFirst + i].Status);
        }
        previousFirst = replayed.Records.size();
        previous = batch;
        replayed.LargestBatch = std::max(replayed.LargestBatch, batch->Count);
        for (std::size_t i = 0; i < batch->Count; ++i) {
            replayed.Records.push_back(batch->Records[i]);
            replayed.Bytes += batch->Sizes[i];
        }
    }
    EXPECT_EQ(thread.Next(), nullptr);
    replayed.Damaged = thread.Damaged();
    return replayed;
}

// The cache file's bytes, with where each record starts and where the terminator is.
struct TCacheBytes {
    std::string Bytes;
    std::vector<std::size_t> Starts;
};

// Starts ends with the terminator's offset, so Starts[n] - Starts[0] is the byte length of the
// first n records.
TCacheBytes Cache(const std::vector<TLogDataRec>& records) {
    TCacheBytes cache{CacheFile::Header(), {}};
    for (const TLogDataRec& record : records) {
        cache.Starts.push_back(cache.Bytes.size());
        CacheFile::AppendRecord(cache.Bytes, record);
    }
    cache.Starts.push_back(cache.Bytes.size());
    cache.Bytes += CacheFile::Terminator;
    return cache;
}

TEST(CacheReplayThread, BatchesHandOutTheRecordsBeforeTheDamageInOrder) {
    // With batches of 5, the 23 records fall as 0–4, 5–9, 10–14, 15–19 and 20–22. Records 10, 12
    // and 14 therefore open, sit inside and close the third batch.
    constexpr std::size_t BatchRecords = 5;
    const std::vector<TLogDataRec> records = VariedRecords(23);
    const TCacheBytes good = Cache(records);
    // Damage in record `at`: its marker (found while cutting) or a value (found while decoding).
    const auto unknownMarker = [&](std::size_t at) {
        std::string bytes = good.Bytes;
        // A record's first byte is its marker. The value 7 is written over it, and the cases
        // expect the replay to stop before this record.
        bytes[good.Starts[at]] = 7;
        return bytes;
    };
    const auto badClientFlag = [&](std::size_t at) {
        std::string bytes = good.Bytes;
        // Skips the marker and the 8 and 16 bytes after it to reach the 4-byte host length, read
        // in host order. It then steps past the host to the client flag, which is set to 2.
        const std::size_t hostLength = good.Starts[at] + 1 + 8 + 16;
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + hostLength, 4);
        bytes[hostLength + 4 + length] = 2;
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::size_t goodRecords;
        bool damaged;
    } cases[] = {
        {"whole", good.Bytes, records.size(), false},
        {"no records", CacheFile::Header() + CacheFile::Terminator, 0, false},
        {"value damage inside a later batch", badClientFlag(12), 12, true},
        {"value damage opening a later batch", badClientFlag(10), 10, true},
        {"value damage closing a batch", badClientFlag(14), 14, true},
        {"marker damage opening a later batch", unknownMarker(15), 15, true},
        {"marker damage inside a later batch", unknownMarker(17), 17, true},
        {"damage in the first record", badClientFlag(0), 0, true},
        {"cut inside the last record of a batch", good.Bytes.substr(0, good.Starts[19] + 30), 19, true},
        {"cut right after a batch", good.Bytes.substr(0, good.Starts[20]), 20, true},
        {"header only", CacheFile::Header(), 0, true},
    };
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "r.cache";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(path, c.bytes);
        const TReplayed replayed = Replay(path, BatchRecords);
        // Starts[19] + 30 ends inside record 19, so 19 records survive. A file cut at Starts[20]
        // has whole records but no terminator, and that still counts as damage.
        ASSERT_EQ(replayed.Records.size(), c.goodRecords);
        for (std::size_t i = 0; i < c.goodRecords; ++i)
            ExpectSameRecord(records[i], replayed.Records[i]);
        // The byte count covers exactly the records handed out: 12 good records give Starts[12] -
        // Starts[0].
        EXPECT_EQ(replayed.Bytes, good.Starts[c.goodRecords] - good.Starts[0]);
        EXPECT_LE(replayed.LargestBatch, BatchRecords);
        EXPECT_EQ(replayed.Damaged, c.damaged);
    }
}

TEST(CacheReplayThread, ZippedCacheOfManyChunksReplaysWhole) {
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "z.cache";
    const std::vector<TLogDataRec> records = VariedRecords(40'000);
    TCacheFileWriter writer(path + ".tmp", "z.cache", 1);
    for (const TLogDataRec& record : records)
        ASSERT_TRUE(writer.Append(record));
    writer.Commit(path);
    // One decoder and three must give the same result for a zipped file of many chunks.
    for (const unsigned decoders : {1u, 3u}) {
        SCOPED_TRACE(decoders);
        const TReplayed replayed = Replay(path, TCacheReplayThread::DefaultBatchRecords, decoders);
        EXPECT_FALSE(replayed.Damaged);
        ASSERT_EQ(replayed.Records.size(), records.size());
        // Every 997th record is compared in full; the count check above covers the rest.
        for (std::size_t i = 0; i < records.size(); i += 997)
            ExpectSameRecord(records[i], replayed.Records[i]);
        // This is the plain cache size less the header and the one-byte terminator, that is, the
        // records' own bytes, whatever the compression.
        EXPECT_EQ(replayed.Bytes, Cache(records).Bytes.size() - CacheFile::HeaderSize - 1);
    }
}

TEST(CacheReplayThread, StoppingEarlyEndsEveryThread) {
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "s.cache";
    test::WriteFile(path, Cache(VariedRecords(5000)).Bytes);
    TCaching caching(folder.Folder(), {}, "");
    // Each round reopens the cache, then destroys the thread after taking 0 to 3 batches. Beyond
    // the ASSERT, the test passes by returning: destruction must stop every thread.
    for (const std::size_t taken : {0, 1, 2, 3}) {
        caching.OpenCache(path);
        TCacheReplayThread thread(caching, 2, 16);
        for (std::size_t i = 0; i < taken; ++i)
            ASSERT_NE(thread.Next(), nullptr);
    }
}

} // namespace
} // namespace qfo
