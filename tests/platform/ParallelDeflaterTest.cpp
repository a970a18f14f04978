/*
 * Tests TParallelDeflater, which compresses its input in chunks, possibly on worker threads, and
 * passes one raw deflate stream to an output callback. Deflate feeds generated log-like text in
 * pieces, optionally with each piece's CRC-32 handed over, then reads the deflater's checksum,
 * counters and chunk sizes after Finish. Inflate decodes the result with zlib, so the tests check
 * the round trip, the checksum, that each chunk decodes on its own, and that an output error
 * reaches the writer.
 */
#include "platform/ParallelDeflater.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace qfo {
namespace {

// Small enough that the inputs below cross many chunk boundaries.
constexpr std::size_t ChunkSize = 4096;

// Text that compresses the way log records do, with a little noise.
std::string RequestLines(std::size_t size) {
    // A fixed seed gives the same data on every run, so a failure repeats.
    std::mt19937 random(7);
    std::string data;
    while (data.size() < size)
        data += "GET /page" + std::to_string(random() % 500) + ".html 200 " + std::to_string(random()) + "\n";
    // Cuts the last line to make the length exact; a size of 1 keeps only "G".
    data.resize(size);
    return data;
}

// Inflates one raw deflate stream; fails the test unless it ends exactly at the end of `packed`.
std::string Inflate(const std::string& packed) {
    z_stream z{};
    // Negative window bits select a raw deflate stream, without a zlib or gzip header, matching
    // what the deflater writes.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // Runs while inflate makes progress; Z_STREAM_END ends the loop, and any error code ends it
    // too and fails the check below.
    while (result == Z_OK) {
        char block[65536];
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(block, sizeof block - z.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    // Input left over would mean the stream ended before the data did.
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&z);
    return out;
}

// What one Deflate run produced, together with the deflater's own counters read after Finish.
struct TDeflated {
    std::string Packed;
    std::uint32_t Crc32 = 0;
    std::uint64_t InputSize = 0;
    std::uint64_t OutputSize = 0;
    std::vector<std::uint32_t> ChunkSizes;
};

std::uint32_t Crc32(const char* data, std::size_t size) {
    // A starting value of 0 gives the plain CRC-32 of these bytes alone.
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

// Which pieces are handed over with their CRC-32 already summed.
enum class TSummed { None, Every, EverySecond };

// Writes `data` in pieces of `piece` bytes.
TDeflated Deflate(const std::string& data, unsigned threads, std::size_t piece,
                  TSummed summed = TSummed::None) {
    TDeflated result;
    // The callback appends every output block to Packed in the order the deflater hands them over.
    TParallelDeflater deflater(
        1, threads, [&](const char* bytes, std::size_t size) { result.Packed.append(bytes, size); },
        ChunkSize);
    // For 5 * 4096 + 9 = 20489 bytes in pieces of 1000 this makes 21 writes, the last of 489
    // bytes.
    for (std::size_t at = 0, index = 0; at < data.size(); at += piece, ++index) {
        const std::size_t size = std::min(piece, data.size() - at);
        // EverySecond sums only the odd-numbered pieces, so summed and plain writes alternate.
        if (summed == TSummed::Every || (summed == TSummed::EverySecond && index % 2 == 1))
            deflater.WriteSummed(data.data() + at, size, Crc32(data.data() + at, size));
        else
            deflater.Write(data.data() + at, size);
    }
    // The checksum, counters and chunk sizes are read only after Finish.
    deflater.Finish();
    result.Crc32 = deflater.Crc32();
    result.InputSize = deflater.InputSize();
    result.OutputSize = deflater.OutputSize();
    result.ChunkSizes = deflater.CompressedChunkSizes();
    return result;
}

TEST(ParallelDeflater, ChunksJoinIntoOneStreamOfExactlyTheInput) {
    // Sizes around one chunk boundary plus one spanning 24 chunks, each written with zero, one and
    // three threads, in pieces smaller and larger than a chunk.
    const std::size_t sizes[] = {0, 1, ChunkSize - 1, ChunkSize, ChunkSize + 1, 23 * ChunkSize + 77};
    for (const unsigned threads : {0u, 1u, 3u}) {
        for (const std::size_t size : sizes) {
            for (const std::size_t piece : {std::size_t{1000}, 3 * ChunkSize}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", size " + std::to_string(size) +
                             ", piece " + std::to_string(piece));
                const std::string data = RequestLines(size);
                const TDeflated deflated = Deflate(data, threads, piece);
                EXPECT_EQ(Inflate(deflated.Packed), data);
                EXPECT_EQ(deflated.Crc32, Crc32(data.data(), data.size()));
                EXPECT_EQ(deflated.InputSize, data.size());
                EXPECT_EQ(deflated.OutputSize, deflated.Packed.size());
            }
        }
    }
}

// The final CRC-32 must equal that of the whole input whether the deflater sums bytes itself or is
// handed a piece's sum; pieces of 3 * ChunkSize or 2 * ChunkSize + 1 span chunk boundaries.
TEST(ParallelDeflater, PiecesSummedByTheWriterJoinTheWholeChecksum) {
    const struct {
        const char* what;
        TSummed summed;
        std::size_t size;
        std::size_t piece;
    } cases[] = {
        {"every piece, inside chunks", TSummed::Every, 5 * ChunkSize + 9, 1000},
        {"every piece, across chunks", TSummed::Every, 5 * ChunkSize + 9, 3 * ChunkSize},
        {"every second piece", TSummed::EverySecond, 5 * ChunkSize + 9, 1000},
        {"every second piece, the summed ones across chunks", TSummed::EverySecond, 9 * ChunkSize,
         2 * ChunkSize + 1},
        {"one summed piece of one byte", TSummed::Every, 1, 1000},
    };
    for (const unsigned threads : {0u, 3u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            const std::string data = RequestLines(c.size);
            const TDeflated deflated = Deflate(data, threads, c.piece, c.summed);
            EXPECT_EQ(deflated.Crc32, Crc32(data.data(), data.size()));
            EXPECT_EQ(Inflate(deflated.Packed), data);
        }
    }
}

TEST(ParallelDeflater, EachChunkInflatesOnItsOwnFromWhereItStarts) {
    const std::string data = RequestLines(7 * ChunkSize + 100);
    const TDeflated deflated = Deflate(data, 3, 1000);
    const std::vector<std::uint32_t>& sizes = deflated.ChunkSizes;
    // 7 * 4096 + 100 bytes make seven full chunks and one of 100 bytes, hence eight sizes.
    ASSERT_EQ(sizes.size(), 8u);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        std::string packed = deflated.Packed.substr(offset, sizes[i]);
        // One byte more than a chunk lets output longer than its 4096 bytes show up in the
        // comparison.
        std::string out(ChunkSize + 1, '\0');
        z.next_in = reinterpret_cast<Bytef*>(packed.data());
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // Only the last chunk ends the stream; every earlier one must stop cleanly at its own end,
        // so decoding can start at any chunk's offset.
        EXPECT_EQ(inflate(&z, Z_NO_FLUSH), i + 1 == sizes.size() ? Z_STREAM_END : Z_OK);
        EXPECT_EQ(z.avail_in, 0u);
        out.resize(z.total_out);
        EXPECT_TRUE(out == data.substr(i * ChunkSize, ChunkSize));
        inflateEnd(&z);
        offset += sizes[i];
    }
    // The chunk sizes add up to the whole output, leaving no bytes between chunks.
    EXPECT_EQ(offset, deflated.Packed.size());
}

TEST(ParallelDeflater, AnOutputErrorReachesTheWriterAndStopsTheWorkers) {
    const std::string data = RequestLines(40 * ChunkSize);
    for (const unsigned threads : {0u, 3u}) {
        int calls = 0;
        bool raised = false;
        {
            // The callback throws on its second call; the same exception must reach the caller of
            // Write or Finish.
            TParallelDeflater deflater(
                1, threads,
                [&](const char*, std::size_t) {
                    if (++calls == 2)
                        throw std::runtime_error("disk full");
                },
                ChunkSize);
            try {
                deflater.Write(data.data(), data.size());
                deflater.Finish();
            } catch (const std::runtime_error& error) {
                raised = true;
                EXPECT_STREQ(error.what(), "disk full");
            }
        }
        // The scope above has ended, so a calls count of 2 shows the sink was not called again,
        // not even while the deflater was destroyed.
        EXPECT_TRUE(raised) << threads;
        EXPECT_EQ(calls, 2) << threads;
    }
}

} // namespace
} // namespace qfo
