/*
 * Checks the gzip member reader and the uncompressed-size estimate for gzip files. `Gunzip` feeds
 * a stream through a memory source that hands out a fixed number of bytes per read, so each case
 * runs with member boundaries, headers and trailers split at many places. The reader is expected
 * to join the output of every member and pass over non-gzip bytes after a member, reporting one
 * notice per gap through its callback. Damaged members must raise `std::runtime_error`. The
 * estimate is expected to be exact for small files, close for large ones, and zero when the file
 * cannot be read.
 */
#include "loading/reading/GzipDecompress.h"

#include "support/GzipFixtures.h"
#include "support/MemorySource.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

using test::GzipMember;

// Builds a source that returns at most `chunk` bytes per read, then reads the reader to its end;
// notices are collected only when a vector is given.
std::string Gunzip(std::string_view gzip, std::size_t chunk = 65536,
                   std::vector<std::string>* notices = nullptr) {
    test::TMemorySource source(gzip, chunk);
    // The callback captures `notices` by reference, so a null pointer simply drops every message.
    TGzipMemberReader reader(source, [&](const std::string& message) {
        if (notices != nullptr) {
            notices->push_back(message);
        }
    });
    return test::ReadAll(reader, 1000);
}

// Text that compresses, with enough variety to take several deflate blocks.
std::string LogText(std::size_t size, int seed = 0) {
    std::string text;
    // Appends whole lines until the text is at least `size` long; the `seed` shifts the first
    // field so texts made with different seeds differ.
    for (int i = 0; text.size() < size; ++i) {
        text += "10.0." + std::to_string((i * 37 + seed) % 256) + ".1 - - [01/Jan/2024] \"GET /page" +
                std::to_string(i * 7919 % 1000) + ".html HTTP/1.1\" 200 " + std::to_string(i % 5000) + "\n";
    }
    // Cuts the last line, so the text may end mid-line without a newline, which the reader must
    // return unchanged.
    text.resize(size);
    return text;
}

struct TGoodCase {
    const char* Name;
    std::string Gzip;
    std::string Expected;
    // Gaps of zero bytes produce no notice; any other run of foreign bytes between or after
    // members produces exactly one notice, however long it is, as the false-starts case shows.
    std::size_t Notices = 0; // of bytes passed over
};

TEST(GzipMemberReaderTest, ReadsEveryMemberAndPassesOverWhatLiesBetween) {
    const std::string a = LogText(150000, 1);
    const std::string b = LogText(70000, 2);
    const std::vector<TGoodCase> cases = {
        {"one member", GzipMember(a), a},
        {"two members", GzipMember(a) + GzipMember(b), a + b},
        {"empty member between", GzipMember(a) + GzipMember("") + GzipMember(b), a + b},
        {"extra, name and comment", GzipMember(b, {"\x01\x02xyz", "b.log", "a comment", false}), b},
        {"header CRC after name and comment", GzipMember(a, {"", "a.log", "note", true}) + GzipMember(b),
         a + b},
        {"zero padding", GzipMember(a) + std::string(512, '\0'), a},
        {"zero padding between members", GzipMember(a) + std::string(100, '\0') + GzipMember(b), a + b},
        {"trailing garbage", GzipMember(a) + "garbage after the member", a, 1},
        {"one stray signature byte", GzipMember(a) + "\x1f", a, 1},
        {"garbage between members", GzipMember(a) + "not gzip\n" + GzipMember(b), a + b, 1},
        {"false starts before a member", GzipMember(a) + "\x1f\x8b\x09\x1f\x1f" + GzipMember(b), a + b, 1},
        {"garbage in two gaps", GzipMember(a) + "x" + GzipMember(b) + std::string(9, '\0') + "y", a + b, 2},
        {"empty file", "", ""},
    };
    for (const TGoodCase& good : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
            // Inputs longer than 100000 bytes are skipped at one byte per read to keep the run
            // short.
            if (chunk == 1 && good.Gzip.size() > 100000) {
                continue; // byte-wise input is covered by the smaller cases
            }
            std::vector<std::string> notices;
            EXPECT_EQ(Gunzip(good.Gzip, chunk, &notices), good.Expected)
                << good.Name << ", input in pieces of " << chunk;
            // Every notice carries the same text, so comparing against `Notices` copies checks
            // both the count and the wording.
            EXPECT_EQ(notices,
                      std::vector<std::string>(good.Notices, "Bytes that are not gzip data were passed over"))
                << good.Name << ", input in pieces of " << chunk;
        }
    }
}

TEST(GzipMemberReaderTest, DamagedDataRaises) {
    const std::string text = LogText(100000);
    const std::string member = GzipMember(text);
    std::string badCrc = member;
    // The gzip trailer is CRC-32 then ISIZE, 4 bytes each, so size − 8 is the first CRC byte and
    // size − 4 the first length byte.
    badCrc[badCrc.size() - 8] ^= 1;
    std::string badLength = member;
    badLength[badLength.size() - 4] ^= 1;
    std::string badDeflate = member;
    // Offset 10 is the first deflate byte when the member has no optional header fields; 0xff sets
    // BFINAL and both BTYPE bits.
    badDeflate[10] = '\xff'; // a reserved block type
    // Unlike trailing garbage after a good member, bytes that are not gzip at the very start are
    // an error; a damaged second member also raises even though the first decoded cleanly.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not gzip", "plain text, not gzip data\n"},
        {"cut header", member.substr(0, 6)},
        {"cut name", GzipMember(text, {"", "name-without-end", "", false}).substr(0, 14)},
        {"cut deflate data", member.substr(0, member.size() / 2)},
        {"cut trailer", member.substr(0, member.size() - 3)},
        {"bad CRC", badCrc},
        {"bad length", badLength},
        {"bad deflate data", badDeflate},
        {"damaged second member", member + badCrc},
    };
    for (const auto& [name, gzip] : cases) {
        EXPECT_THROW(Gunzip(gzip), std::runtime_error) << name;
    }
}

TEST(GzipMemberReaderTest, InputPositionReachesTheEndAfterTheLastTrailer) {
    const std::string gzip = GzipMember("abc\n") + GzipMember("def\n");
    test::TMemorySource source(gzip);
    TGzipMemberReader reader(source);
    EXPECT_EQ(test::ReadAll(reader), "abc\ndef\n");
    // The position counts compressed bytes consumed, including the last member's 8-byte trailer.
    EXPECT_EQ(reader.InputPosition(), gzip.size());
}

TEST(GzipSizeEstimateTest, SmallFileIsEstimatedAtItsExactSize) {
    test::TTempFolder folder;
    const std::string a = LogText(300000, 3);
    const std::string b = LogText(200000, 4);
    test::WriteFile(folder / "small.gz", GzipMember(a) + GzipMember(b));
    // An exact match shows that a small file is fully decompressed across both members rather than
    // stopping after the first.
    EXPECT_EQ(EstimateGzipUncompressedSize(folder / "small.gz"), a.size() + b.size());
}

TEST(GzipSizeEstimateTest, LargeFileIsScaledFromItsFirstMebibyte) {
    test::TTempFolder folder;
    const std::string text = LogText(8 << 20);
    std::string gzip = GzipMember(text);
    // Damage far beyond the first MiB of output: the estimate never gets there.
    gzip[gzip.size() * 3 / 4] ^= 0x55;
    // Had the estimate read the whole member, the damaged deflate data or the bad CRC would have
    // made it fail.
    gzip[gzip.size() - 8] ^= 1;
    test::WriteFile(folder / "large.gz", gzip);
    const double estimate = static_cast<double>(EstimateGzipUncompressedSize(folder / "large.gz"));
    // The tolerance is 10 % of 8 MiB, about 838861 bytes either way.
    EXPECT_NEAR(estimate, static_cast<double>(text.size()), text.size() * 0.1);
}

TEST(GzipSizeEstimateTest, UnreadableFilesGiveZero) {
    test::TTempFolder folder;
    test::WriteFile(folder / "text.gz", "not gzip data at all\n");
    test::WriteFile(folder / "cut.gz", GzipMember(LogText(1000)).substr(0, 30));
    for (const char* name : {"text.gz", "cut.gz", "missing.gz"}) {
        // A file that is not gzip, a header cut at 30 bytes and a missing file all yield 0 instead
        // of raising.
        EXPECT_EQ(EstimateGzipUncompressedSize(folder / name), 0u) << name;
    }
}

} // namespace
} // namespace qfo
