/*
 * Checks `TPartReader`, which fills a caller's buffer with blocks of whole lines from a source and
 * reports through each result whether a line was too long, whether the data broke, and whether the
 * part has ended. `Blocks` calls `FillBlock` with a 16-byte buffer until `PartEnded` is set,
 * collecting every block, including the last one, which may be empty. The cases cover CR, LF and
 * CR LF breaks split across block ends, long lines, byte-order marks, UTF-16 input, arbitrary
 * binary bytes, a source that throws partway through, and the termination flag. Each case runs at
 * several source read sizes.
 */
#include "loading/reading/PartReader.h"

#include "platform/Errors.h"
#include "support/MemorySource.h"
#include "support/Utf16Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

// Small enough that a 40-byte line cannot fit in one block.
constexpr std::size_t Capacity = 16;

// Mirrors the fields of `TBlockResult` that are compared; the defaulted `==` lets gmock match
// whole sequences, and an empty `Damage` means the block is undamaged.
struct TBlock {
    std::string Data;
    bool LineTooLong = false;
    std::string Damage = {};
    bool operator==(const TBlock&) const = default;
};

// Lets gtest print blocks readably when an expectation fails.
void PrintTo(const TBlock& block, std::ostream* out) {
    *out << '"' << block.Data << '"' << (block.LineTooLong ? " (line too long)" : "")
         << (block.Damage.empty() ? "" : " damaged: " + block.Damage);
}

// Hands out its bytes and then, instead of ending, raises "broken data".
class TBreakingSource : public test::TMemorySource {
public:
    using test::TMemorySource::TMemorySource;
    // Where the base source returns 0 at its end, this one throws instead, so the reader sees the
    // data break right after its last byte.
    std::size_t Read(char* dest, std::size_t size) override {
        const std::size_t got = test::TMemorySource::Read(dest, size);
        if (got == 0) {
            throw std::runtime_error("broken data");
        }
        return got;
    }
};

template <typename TSource = test::TMemorySource>
std::vector<TBlock> Blocks(std::string_view part, std::size_t chunk) {
    TSource source(part, chunk);
    // The flag never changes here; termination is checked in `StopsWhenTerminated`.
    const std::atomic<bool> terminated = false;
    TPartReader reader(source, terminated);
    std::vector<TBlock> blocks;
    char data[Capacity];
    for (;;) {
        const TBlockResult result = reader.FillBlock(data, Capacity);
        blocks.push_back({std::string(data, result.Length), result.LineTooLong, result.Damage});
        if (result.PartEnded) {
            return blocks;
        }
        // Each block should consume input, so more blocks than bytes plus one means the reader is
        // stuck; the loop is stopped rather than running forever.
        if (blocks.size() > part.size() + 1) {
            ADD_FAILURE() << "the part never ends";
            return blocks;
        }
    }
}

TEST(PartReaderTest, CutsThePartIntoBlocksOfWholeLines) {
    const std::string x40(40, 'x');
    struct TCase {
        const char* Name;
        std::string Part;
        std::vector<TBlock> Expected;
    };
    // With 16-byte blocks, "aaaa\nbbbb\rcccc\ndddd\n" first fills "aaaa\nbbbb\rcccc\nd", cuts
    // after the LF at index 14, and carries "d" into the next block. In "aaaaaaaaaa\nbbbb\r\n" the
    // CR is the 16th byte, so the block ends there and the following LF is dropped instead of
    // becoming an empty line, while a second CR does start one. A 16-byte unterminated last line
    // is kept when the part ends, but an 18-byte one gets its own block. A long line yields its
    // first 16 bytes flagged as too long, and the rest is skipped through its break.
    const std::vector<TCase> cases = {
        {"empty part", "", {{""}}},
        {"one block", "aa\nbb\r\ncc\n", {{"aa\nbb\r\ncc\n"}}},
        {"cut after the last break", "aaaa\nbbbb\rcccc\ndddd\n", {{"aaaa\nbbbb\rcccc\n"}, {"dddd\n"}}},
        {"CR LF split by the block's end", "aaaaaaaaaa\nbbbb\r\ncc\n", {{"aaaaaaaaaa\nbbbb\r"}, {"cc\n"}}},
        {"CR LF split by the block's end, ending the part",
         "aaaaaaaaaa\nbbbb\r\n",
         {{"aaaaaaaaaa\nbbbb\r"}, {""}}},
        {"CR at the block's end, then an empty line",
         "aaaaaaaaaa\nbbbb\r\rcc\n",
         {{"aaaaaaaaaa\nbbbb\r"}, {"\rcc\n"}}},
        {"a full block ending the part keeps its last line", "aaaa\nbbbb\ncccccc", {{"aaaa\nbbbb\ncccccc"}}},
        {"last line without break in its own block",
         "aaaa\nbbbb\ncccccccc",
         {{"aaaa\nbbbb\n"}, {"cccccccc"}}},
        {"long line skipped up to its LF",
         "a\n" + x40 + "\nb\n",
         {{"a\n"}, {x40.substr(0, 16), true}, {"b\n"}}},
        {"long line skipped up to its CR LF",
         "a\n" + x40 + "\r\nb\n",
         {{"a\n"}, {x40.substr(0, 16), true}, {"b\n"}}},
        {"long line skipped up to its CR",
         "a\n" + x40 + "\rb\n",
         {{"a\n"}, {x40.substr(0, 16), true}, {"b\n"}}},
        {"long line ending the part", "a\n" + x40, {{"a\n"}, {x40.substr(0, 16), true}}},
        {"long first line", x40 + "\nb\n", {{x40.substr(0, 16), true}, {"b\n"}}},
        {"one long line", x40, {{x40.substr(0, 16), true}}},
        {"long line ending with the part's last break",
         "a\n" + x40 + "\r\n",
         {{"a\n"}, {x40.substr(0, 16), true}}},
        {"UTF-8 mark dropped",
         "\xef\xbb\xbf"
         "1.2.3.4 a\nb\n",
         {{"1.2.3.4 a\nb\n"}}},
        {"a zero byte leaves 8-bit text as it is",
         std::string("aaaa\nb\0bb\ncccc\n", 15),
         {{std::string("aaaa\nb\0bb\ncccc\n", 15)}}},
        {"UTF-16 part",
         test::Utf16("aaaa\nbbbb\n\xc3\xa9\xc3\xa9\n", false, true),
         {{"aaaa\nbbbb\n\xc3\xa9\xc3\xa9\n"}}},
    };
    for (const TCase& test : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
            EXPECT_THAT(Blocks(test.Part, chunk), ::testing::ElementsAreArray(test.Expected))
                << test.Name << ", source in pieces of " << chunk;
        }
    }
}

// What a part gave before its data broke is kept, up to the last whole line.
TEST(PartReaderTest, DataThatBreaksEndsThePartAfterItsLastWholeLine) {
    // These 32 bytes sit before the break; the first block is only "line one\n" because the first
    // 16 bytes end mid-way through "line two".
    const std::string head = "line one\nline two\nline 3\nline 4\n"; // read whole to tell the encoding
    const std::vector<TBlock> headBlocks = {{"line one\n"}, {"line two\nline 3\n"}};
    const std::string x40(40, 'x');
    const auto blocks = [&](std::vector<TBlock> rest) {
        rest.insert(rest.begin(), headBlocks.begin(), headBlocks.end());
        return rest;
    };
    struct TCase {
        const char* Name;
        std::string Part; // then the data breaks
        std::vector<TBlock> Expected;
    };
    // In every case the partial line before the break is dropped, and the damage is attached to
    // the block holding the last whole line, or to the truncated long line.
    const std::vector<TCase> cases = {
        {"inside a line", head + "bbbb\ncc", blocks({{"line 4\nbbbb\n", false, "broken data"}})},
        {"after a line break", head + "bbbb\n", blocks({{"line 4\nbbbb\n", false, "broken data"}})},
        {"a block later", head + "bbbb\ncccc\ndddd\nff",
         blocks({{"line 4\nbbbb\n"}, {"cccc\ndddd\n", false, "broken data"}})},
        {"inside a long line", head + x40, blocks({{"line 4\n"}, {x40.substr(0, 16), true, "broken data"}})},
    };
    for (const TCase& test : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
            EXPECT_THAT(Blocks<TBreakingSource>(test.Part, chunk), ::testing::ElementsAreArray(test.Expected))
                << test.Name << ", source in pieces of " << chunk;
        }
    }
    // Data that breaks before anything was read fails the part.
    EXPECT_THROW(Blocks<TBreakingSource>("", 4096), std::runtime_error);
}

// Zero bytes, CRs inside binary data and control characters must all come back byte for byte; in
// particular, zeros do not make the part be taken for UTF-16.
TEST(PartReaderTest, AnyBytesAreReadAsLinesAndUtf16WithoutLoss) {
    // Nothing is refused for its bytes: what makes no log line is for the parser to tell.
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "yy";
    const std::string zeros = std::string(10, '\0') + "\n" + std::string(5, '\0');
    const std::string controls = "a\x01\x02\x1b[0m\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"binary data", image},
        {"zero bytes", zeros},
        {"control characters", controls},
    };
    for (const auto& [name, part] : cases) {
        std::string read;
        for (const TBlock& block : Blocks(part, 5)) {
            EXPECT_EQ(block.Damage, "") << name;
            read += block.Data;
        }
        EXPECT_EQ(read, part) << name;
    }
    // A control character in UTF-16 text with a mark is converted like any other.
    std::string read;
    // Three-byte reads split UTF-16 code units across reads, and the control characters must still
    // convert unchanged.
    for (const TBlock& block : Blocks(test::Utf16(controls + "b\n", false, true), 3))
        read += block.Data;
    EXPECT_EQ(read, controls + "b\n");
}

TEST(PartReaderTest, StopsWhenTerminated) {
    const std::string part = "a\n" + std::string(1000, 'x');
    test::TMemorySource source(part, 10);
    std::atomic<bool> terminated = false;
    TPartReader reader(source, terminated);
    char data[Capacity];
    // The first block is only "a\n" because the next line is longer than the buffer, so the reader
    // has input left when the flag is set.
    EXPECT_EQ(reader.FillBlock(data, Capacity).Length, 2u);
    terminated = true;
    // The flag is checked inside `FillBlock`, which aborts with `EAbort` rather than returning a
    // block.
    EXPECT_THROW(reader.FillBlock(data, Capacity), EAbort);
}

} // namespace
} // namespace qfo
