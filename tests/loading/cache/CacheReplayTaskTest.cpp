/*
 * Tests for the cache replay task, which reads a cache file opened through TCaching and hands out
 * batches of parsed lines until Next returns null. The Replay helper drains a task. It copies out
 * the accepted records, describes each line, sums the line bytes and keeps each batch's line
 * count, and checks that the batch taken before still reads the same while the next one is held.
 * Cases build cache images in memory, damage them at chosen offsets, and compare how many leading
 * records come back and whether the task reports damage. Further tests cover batch sizes across
 * blocks, problem and quiet lines, the writer's own output, data larger than a read piece, and
 * destroying a task early.
 */
#include "loading/cache/CacheReplayTask.h"

#include "loading/CacheImage.h"
#include "loading/SampleRecords.h"
#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/CacheFileWriter.h"
#include "loading/cache/Caching.h"
#include "platform/ZipWriter.h"
#include "support/TestFolders.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::ExpectSameRecord;
using test::SampleRecords;

// Records of varied lengths, so that no two batches hold the same bytes.
std::vector<TLogDataRec> VariedRecords(std::size_t count) {
    std::vector<TLogDataRec> records;
    for (std::size_t i = 0; i < count; ++i) {
        // Alternates between the first two sample records, so neighbouring records differ in every
        // field the samples differ in.
        TLogDataRec record = SampleRecords()[i % 2];
        // Appends a run of i % 40 'x' characters and then the index, so item lengths cycle over 40
        // values and every stem is distinct; for i = 41 the stem gains "/x41".
        record.UriStem += "/" + std::string(i % 40, 'x') + std::to_string(i);
        // The status carries the index, which the check in Replay uses to match a held batch's
        // records to the copies taken earlier.
        record.Status = static_cast<std::int32_t>(i);
        records.push_back(record);
    }
    return records;
}

// What a replay handed out.
struct TReplayed {
    // Owning copies of each accepted record, in the order the lines came.
    std::vector<TLogDataRec> Records;
    std::vector<std::string> Lines; // each line's kind and count, a problem's texts
    // Sum of every handed-out line's Bytes, of all kinds, which the tests compare with the summed
    // sizes of the items that were written.
    std::size_t Bytes = 0;
    // LineCount of each batch in the order taken, so tests can check batch sizes exactly.
    std::vector<std::size_t> BatchLines;
    bool Damaged = false;
    // Zero when no batch was taken, so an empty replay passes any upper bound on batch size.
    std::size_t LargestBatch() const {
        return BatchLines.empty() ? 0 : *std::max_element(BatchLines.begin(), BatchLines.end());
    }
};

// Drains a task over the cache at path and returns what it handed out; batchRecords and decoders
// go straight to the task's constructor.
TReplayed Replay(const std::string& path, std::size_t batchRecords, unsigned decoders = 3) {
    // The caching object is rooted at the cache file's own folder, with default settings and an
    // empty fingerprint, and the cache is opened on it before the task is built from it.
    TCaching caching(std::filesystem::path(path).parent_path().string(), {}, "");
    caching.OpenCache(path);
    TReplayed replayed;
    TCacheReplayTask task(caching, decoders, batchRecords);
    // previous and previousFirst keep the last batch and the position in replayed.Records where
    // its records start, so it can be compared with its copies once the next batch is taken.
    const TCacheReplayTask::TBatch* previous = nullptr;
    std::size_t previousFirst = 0;
    while (const TCacheReplayTask::TBatch* batch = task.Next()) {
        // The batch taken before stays untouched while the caller holds this one, the bytes its texts are
        // in too.
        if (previous != nullptr) {
            for (std::size_t i = 0; i < previous->RecordCount; ++i) {
                EXPECT_EQ(previous->Records[i].Status, replayed.Records[previousFirst + i].Status);
                EXPECT_EQ(previous->Records[i].UriStem, replayed.Records[previousFirst + i].UriStem);
            }
        }
        previousFirst = replayed.Records.size();
        previous = batch;
        replayed.BatchLines.push_back(batch->LineCount);
        for (std::size_t i = 0; i < batch->LineCount; ++i) {
            const TParsedLine& line = batch->Lines[i];
            replayed.Bytes += line.Bytes;
            // Accepted and problem lines index the batch's Records and Problems arrays through
            // line.Index; any other kind is a quiet line that carries only a count of lines.
            if (line.Kind == TParsedLine::Accepted) {
                // As<std::string> turns the batch's record into one that owns its texts, so it
                // stays valid after the batch is reused.
                replayed.Records.push_back(batch->Records[line.Index].As<std::string>());
                replayed.Lines.push_back("record");
            } else if (line.Kind == TParsedLine::Problem) {
                const TParsedProblem& problem = batch->Problems[line.Index];
                replayed.Lines.push_back("problem " + problem.Reason + " ::: " + std::string(problem.Line));
            } else {
                replayed.Lines.push_back("quiet " + std::to_string(line.Lines));
            }
        }
    }
    // Once drained, a further Next must still return null rather than start over.
    EXPECT_EQ(task.Next(), nullptr);
    // Damage is read only after the last batch, when the task has reached the end of the file or
    // the point where it stopped.
    replayed.Damaged = task.Damaged();
    return replayed;
}

// With 23 records at 5 a block there are five blocks of 5, 5, 5, 5 and 3, so item 12 lies in block
// 2 and item 17 in block 3; goodRecords counts the items handed out before the damage.
TEST(CacheReplayTask, BatchesHandOutTheLinesOfCheckedBlocksInOrder) {
    constexpr std::size_t BatchRecords = 3;
    constexpr std::size_t PerBlock = 5;
    const std::vector<TLogDataRec> records = VariedRecords(23);
    const std::vector<std::string> items = test::RecordItems(records);
    const test::TCacheImage good = test::CacheImage(items, PerBlock);
    const auto flipped = [&](std::size_t at) {
        std::string bytes = good.Bytes;
        // Flips one bit of the byte at the given offset, in a copy of the good image.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    const auto badClientFlag = [&](std::size_t item) {
        // Puts the value 2 into one item's client flag byte while the block keeps a good CRC.
        return good.WithItemByte(item, test::ClientFlagOffset(items[item]), 2);
    };
    // Damage to a block's bytes, length or CRC, or a cut inside it, drops that whole block and all
    // later ones, so a flipped byte in item 12 leaves the 10 records of blocks 0 and 1. A bad
    // value keeps the lines before it even inside its block, giving 13 for item 13. An unknown
    // marker in item 7 keeps only block 0's 5. A wrong end count or trailing bytes hand out every
    // record but still report damage.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t goodRecords;
        bool damaged;
    } cases[] = {
        {"whole", good.Bytes, records.size(), false},
        {"no records", CacheFile::Header() + CacheFile::End(0), 0, false},
        {"a byte of a later block", flipped(good.Items[12] + 30), 10, true},
        {"the length of a later block", flipped(good.Blocks[3] + 2), 15, true},
        {"the CRC of the first block", flipped(good.Blocks[0] + 6), 0, true},
        {"an end marker in place of a block's",
         good.Bytes.substr(0, good.Blocks[2]) + CacheFile::End(2) +
             good.Bytes.substr(good.Blocks[2] + CacheFile::EndSize),
         10, true},
        {"an end that counts another number of blocks",
         good.Bytes.substr(0, good.Blocks.back()) + CacheFile::End(3), records.size(), true},
        {"bytes after the end", good.Bytes + "x", records.size(), true},
        {"cut inside a block", good.Bytes.substr(0, good.Items[17] + 10), 15, true},
        {"cut after a block", good.Bytes.substr(0, good.Blocks[4]), 20, true},
        {"header only", CacheFile::Header(), 0, true},
        // Values that no writer gives, behind a good CRC: the lines before them are handed out.
        {"a value inside a later batch", badClientFlag(13), 13, true},
        {"a value opening a block", badClientFlag(10), 10, true},
        {"an unknown marker", good.WithItemByte(7, 0, 9), 5, true},
    };
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "r.cache";
    // Batches within a block or two, and one batch over all the blocks before the damage.
    for (const std::size_t batchRecords : {BatchRecords, std::size_t{100}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << batchRecords << " a batch");
            test::WriteFile(path, c.bytes);
            const TReplayed replayed = Replay(path, batchRecords);
            // The count is asserted first so that the comparison loop cannot index past the
            // replayed records.
            ASSERT_EQ(replayed.Records.size(), c.goodRecords);
            for (std::size_t i = 0; i < c.goodRecords; ++i)
                ExpectSameRecord(records[i], replayed.Records[i]);
            std::size_t itemBytes = 0;
            for (std::size_t i = 0; i < c.goodRecords; ++i)
                itemBytes += items[i].size();
            // Bytes counts only the lines handed out, so it must equal the summed sizes of exactly
            // the good items.
            EXPECT_EQ(replayed.Bytes, itemBytes);
            // LargestBatch counts lines, so no batch may hold more lines than the batch size asked
            // for.
            EXPECT_LE(replayed.LargestBatch(), batchRecords);
            EXPECT_EQ(replayed.Damaged, c.damaged);
        }
    }
}

// The builder pays for every batch it is handed, so a batch takes its full size whatever the blocks hold.
TEST(CacheReplayTask, BatchesFillUpAcrossBlocks) {
    const std::vector<TLogDataRec> records = VariedRecords(23);
    // Each expected list splits the 23 lines into full batches and one remainder, whatever the
    // block size: with 3 a block and 8 a batch it is 8 + 8 + 7 = 23, and with 1 a block and 100 a
    // batch one batch takes all 23.
    const struct {
        std::size_t perBlock;
        std::size_t batchRecords;
        std::vector<std::size_t> batchLines;
    } cases[] = {
        {5, 3, {3, 3, 3, 3, 3, 3, 3, 2}}, {2, 7, {7, 7, 7, 2}},
        {10, 4, {4, 4, 4, 4, 4, 3}},      {1, 100, {23}},
        {23, 5, {5, 5, 5, 5, 3}},         {23, 23, {23}},
        {4, 4, {4, 4, 4, 4, 4, 3}},       {3, 8, {8, 8, 7}},
    };
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "f.cache";
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perBlock << " a block, " << c.batchRecords << " a batch");
        test::WriteFile(path, test::CacheImage(test::RecordItems(records), c.perBlock).Bytes);
        const TReplayed replayed = Replay(path, c.batchRecords);
        EXPECT_FALSE(replayed.Damaged);
        EXPECT_EQ(replayed.BatchLines, c.batchLines);
        ASSERT_EQ(replayed.Records.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            ExpectSameRecord(records[i], replayed.Records[i]);
        // A line's bytes are its item's, never the header of the block after it.
        std::size_t itemBytes = 0;
        for (const std::string& item : test::RecordItems(records))
            itemBytes += item.size();
        EXPECT_EQ(replayed.Bytes, itemBytes);
    }
}

TEST(CacheReplayTask, ProblemsAndQuietLinesComeInTheirPlaces) {
    const std::vector<TLogDataRec> records = VariedRecords(3);
    std::string problem;
    // The problem item holds a line text and a reason; Replay renders it as "problem <reason> :::
    // <line>".
    CacheFile::AppendProblem(problem, "a bad line", "Invalid date");
    std::string quiet;
    // A quiet item standing for 7 lines, which Replay renders as "quiet 7".
    CacheFile::AppendLines(quiet, 7);
    // Seven items at three a block, so the problems and quiet lines fall on both sides of block
    // boundaries; the lines must come out in written order for batch sizes 1, 2 and 100.
    const std::vector<std::string> items = {
        quiet, test::RecordItem(records[0]), problem, problem, test::RecordItem(records[1]),
        quiet, test::RecordItem(records[2])};
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "p.cache";
    test::WriteFile(path, test::CacheImage(items, 3).Bytes);
    for (const std::size_t batchRecords : {std::size_t{1}, std::size_t{2}, std::size_t{100}}) {
        const TReplayed replayed = Replay(path, batchRecords);
        EXPECT_FALSE(replayed.Damaged);
        EXPECT_EQ(replayed.Lines, (std::vector<std::string>{
                                      "quiet 7", "record", "problem Invalid date ::: a bad line",
                                      "problem Invalid date ::: a bad line", "record", "quiet 7", "record"}));
        // Only the three accepted lines produce records, so the last record is records[2].
        ASSERT_EQ(replayed.Records.size(), 3u);
        ExpectSameRecord(records[2], replayed.Records[2]);
    }
}

TEST(CacheReplayTask, ZippedCacheOfManyChunksReplaysWhole) {
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "z.cache";
    const std::vector<TLogDataRec> records = VariedRecords(40'000);
    // The records go through the cache writer and the temporary file is committed under the final
    // name, so the replay reads what the writer produced rather than a hand-built image.
    TCacheFileWriter writer(path + ".tmp", "z.cache", 1);
    for (const TLogDataRec& record : records)
        ASSERT_TRUE(writer.Append(record));
    writer.Commit(path);
    // One and three decoders must give the same records in the same order.
    for (const unsigned decoders : {1u, 3u}) {
        SCOPED_TRACE(decoders);
        const TReplayed replayed = Replay(path, TCacheReplayTask::DefaultBatchRecords, decoders);
        EXPECT_FALSE(replayed.Damaged);
        ASSERT_EQ(replayed.Records.size(), records.size());
        // Every 997th record is compared, which keeps the check short over 40,000 records.
        for (std::size_t i = 0; i < records.size(); i += 997)
            ExpectSameRecord(records[i], replayed.Records[i]);
        std::size_t itemBytes = 0;
        for (const std::string& item : test::RecordItems(records))
            itemBytes += item.size();
        EXPECT_EQ(replayed.Bytes, itemBytes);
    }
}

// The data is read a megabyte at a time (a zipped file's chunks): a block may lie inside one piece, span two,
// or be larger than several.
TEST(CacheReplayTask, BlocksOfAnySizeReplayWholeFromPiecesOfTheData) {
    const std::vector<TLogDataRec> records = VariedRecords(12'000);
    const std::vector<std::string> items = test::RecordItems(records);
    std::size_t itemBytes = 0;
    for (const std::string& item : items)
        itemBytes += item.size();
    // The items exceed 2 MiB, so the data covers several megabyte pieces.
    ASSERT_GT(itemBytes, std::size_t{2} << 20);
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "b.cache";
    // Block sizes range from one record up to all 12,000 in a single block, so blocks are far
    // smaller than a piece and also far larger.
    for (const std::size_t perBlock : {std::size_t{1}, std::size_t{7}, std::size_t{1'500}, records.size()}) {
        const test::TCacheImage image = test::CacheImage(items, perBlock);
        // A flipped byte in the last block: every block before it is handed out.
        std::string damaged = image.Bytes;
        // Blocks ends with the offset of the end marker, so its second-to-last entry is the last
        // block's start; the flip lands 3 bytes into that block's data, past its header.
        damaged[image.Blocks[image.Blocks.size() - 2] + CacheFile::BlockHeaderSize + 3] ^= 0x10;
        // Records in the last block: with 7 a block 11999 % 7 + 1 = 2, and with one block of
        // 12,000 it is 12,000, so a damaged run of that size hands out nothing.
        const std::size_t lastBlockRecords = (records.size() - 1) % perBlock + 1;
        for (const bool zipped : {false, true}) {
            for (const bool damage : {false, true}) {
                SCOPED_TRACE(::testing::Message() << perBlock << " a block" << (zipped ? ", zipped" : "")
                                                  << (damage ? ", damaged" : ""));
                const std::string& bytes = damage ? damaged : image.Bytes;
                std::filesystem::remove(path);
                if (zipped) {
                    TZipWriter zip(path, "b.cache", 1);
                    zip.Write(bytes.data(), bytes.size());
                    zip.Close();
                } else {
                    test::WriteFile(path, bytes);
                }
                const TReplayed replayed = Replay(path, 1000);
                EXPECT_EQ(replayed.Damaged, damage);
                const std::size_t good = damage ? records.size() - lastBlockRecords : records.size();
                ASSERT_EQ(replayed.Records.size(), good);
                for (std::size_t i = 0; i < good; i += 101)
                    ExpectSameRecord(records[i], replayed.Records[i]);
                // The last good record is checked on its own, since stepping by 101 can miss it;
                // the guard covers good being 0.
                if (good > 0)
                    ExpectSameRecord(records[good - 1], replayed.Records[good - 1]);
            }
        }
    }
}

TEST(CacheReplayTask, StoppingEarlyEndsEveryThread) {
    test::TTempFolder folder;
    const std::string path = folder.Folder() + "s.cache";
    test::WriteFile(path, test::CacheImage(test::RecordItems(VariedRecords(5000)), 100).Bytes);
    TCaching caching(folder.Folder(), {}, "");
    // Each pass reopens the cache and destroys the task after 0 to 3 batches, with later batches
    // still pending; the test passes only if that destruction returns.
    for (const std::size_t taken : {0, 1, 2, 3}) {
        caching.OpenCache(path);
        TCacheReplayTask task(caching, 2, 16);
        for (std::size_t i = 0; i < taken; ++i)
            ASSERT_NE(task.Next(), nullptr);
    }
}

} // namespace
} // namespace qfo
