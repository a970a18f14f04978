/*
 * Checks how log text is told apart by its first bytes, and how UTF-16 text, little- or
 * big-endian, with or without a byte-order mark, turns into UTF-8. Decode follows the reader's
 * path. SniffLogText picks the encoding and the mark length from the head. TUtf16Decoder then gets
 * the head minus its mark as bytes already read, and the rest comes from a memory source in pieces
 * of a chosen size. Small pieces split code units and surrogate pairs across reads, so the decoder
 * must carry partial units from one read to the next.
 */
#include "loading/reading/Utf16Decoder.h"

#include "support/MemorySource.h"
#include "support/Utf16Text.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::Utf16;
using namespace std::string_literals;

// Sniffs the head and decodes the whole text the way the reader does.
std::string Decode(const std::string& bytes, std::size_t chunk) {
    // The sniff sees the unsplit bytes, as the reader does. The expectation fails the test for
    // 8-bit input, because the rest of Decode only makes sense for UTF-16.
    const TLogTextSniff sniff = SniffLogText(bytes);
    EXPECT_TRUE(sniff.Encoding == TLogTextEncoding::Utf16LE || sniff.Encoding == TLogTextEncoding::Utf16BE);
    // For input shorter than LogSniffLength, substr keeps the whole input, and the memory source
    // below then starts empty.
    const std::string head = bytes.substr(0, LogSniffLength);
    test::TMemorySource rest(std::string_view(bytes).substr(head.size()), chunk);
    // Only the head after the mark is passed on, so the mark never reaches the output. With a
    // 2-byte mark, the head's first two bytes are skipped.
    TUtf16Decoder decoder(rest, sniff.Encoding == TLogTextEncoding::Utf16BE,
                          std::string_view(head).substr(sniff.BomLength));
    return test::ReadAll(decoder, 5);
}

TEST(LogTextSniffTest, TellsEncodingFromTheFirstBytes) {
    struct TCase {
        const char* Name;
        std::string Head;
        TLogTextEncoding Encoding;
        std::size_t BomLength;
    };
    const std::string line = "#Software: Microsoft IIS\r\n#Version: 1.0\r\n";
    // The rows show that a UTF-8 mark is measured (3 bytes) while the encoding stays Bytes. They
    // also show how zero bytes are read: zeros at the odd positions only give little-endian, zeros
    // at both positions or only zeros give Bytes, and a few scattered zeros do not count.
    const std::vector<TCase> cases = {
        {"8-bit", line, TLogTextEncoding::Bytes, 0},
        {"8-bit with high bytes", "caf\xe9 \xff\xfe?\n", TLogTextEncoding::Bytes, 0},
        {"LE with mark", Utf16(line, false, true), TLogTextEncoding::Utf16LE, 2},
        {"BE with mark", Utf16(line, true, true), TLogTextEncoding::Utf16BE, 2},
        {"LE without mark", Utf16(line, false, false), TLogTextEncoding::Utf16LE, 0},
        {"BE without mark", Utf16(line, true, false), TLogTextEncoding::Utf16BE, 0},
        {"short LE", Utf16("a\n", false, false), TLogTextEncoding::Utf16LE, 0},
        {"LE with some wide characters", Utf16("\xc4\x80\xc4\x81 a b c d e f g\n", false, false),
         TLogTextEncoding::Utf16LE, 0},
        // Only a mark or the zero bytes of UTF-16 decide; any other bytes are 8-bit text, read line by line.
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"s, TLogTextEncoding::Bytes, 0},
        {"zeros at both positions", "ab\0\0cd\0\0"s, TLogTextEncoding::Bytes, 0},
        {"zero bytes only", std::string(LogSniffLength, '\0'), TLogTextEncoding::Bytes, 0},
        {"control characters as UTF-16", "\x01\0\x02\0\x03\0"s, TLogTextEncoding::Utf16LE, 0},
        {"LE with mark and a control character", Utf16("\x01" + line, false, true), TLogTextEncoding::Utf16LE,
         2},
        {"BE with mark and control characters only", Utf16("\x01\x02\x03", true, true),
         TLogTextEncoding::Utf16BE, 2},
        // A stray zero byte in an ASCII log is no sign of UTF-16, wherever it stands.
        {"one zero in 8-bit text", "1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] \"GET /\0 HTTP/1.0\" 200 1\n"s,
         TLogTextEncoding::Bytes, 0},
        {"one zero first", "\0" + line, TLogTextEncoding::Bytes, 0},
        {"a few zeros in a long 8-bit head", line + "\0\0"s + line + "\0"s + line + line + line,
         TLogTextEncoding::Bytes, 0},
        {"UTF-8 mark", "\xef\xbb\xbf" + line, TLogTextEncoding::Bytes, 3},
    };
    // Each head is sniffed on its own, and the case name goes into the failure message so a broken
    // row can be found.
    for (const TCase& test : cases) {
        const TLogTextSniff sniff = SniffLogText(test.Head);
        EXPECT_EQ(sniff.Encoding, test.Encoding) << test.Name;
        EXPECT_EQ(sniff.BomLength, test.BomLength) << test.Name;
    }
}

// Each line mixes one-, two-, three- and four-byte UTF-8 sequences, and 5000 lines make the text
// long enough to cross blocks. Encoded to UTF-16 and decoded back, it must give the same bytes in
// all 12 combinations of byte order, mark and piece size.
TEST(Utf16DecoderTest, TurnsEveryCharacterIntoUtf8) {
    // ASCII, Latin-1, a BMP character and one outside it (a surrogate pair), long enough to cross blocks.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "192.168.0." + std::to_string(i % 256) + " caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n";
    }
    for (const bool bigEndian : {false, true}) {
        for (const bool withBom : {false, true}) {
            // Pieces of 1 byte split every code unit, pieces of 3 bytes split every other one, and
            // pieces of 4096 bytes split only where a block ends.
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
                EXPECT_EQ(Decode(Utf16(text, bigEndian, withBom), chunk), text)
                    << "big endian " << bigEndian << ", mark " << withBom << ", pieces of " << chunk;
            }
        }
    }
}

// Each malformed input follows a valid little-endian "line\n" and is read in 2-byte pieces. The
// bad unit, or the single leftover byte, becomes one replacement character, and the valid unit
// after it still decodes.
TEST(Utf16DecoderTest, BrokenUnitsBecomeReplacementCharacters) {
    const std::string replacement = "\xef\xbf\xbd";
    const std::string prefix = Utf16("line\n", false, false);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {prefix + "\x3d\xd8"
                  "a\0"s,
         "line\n" + replacement + "a"},                 // high surrogate before a letter
        {prefix + "\x3d\xd8"s, "line\n" + replacement}, // high surrogate at the end
        {prefix + "\x00\xdc"
                  "b\0"s,
         "line\n" + replacement + "b"},          // lone low surrogate
        {prefix + "c"s, "line\n" + replacement}, // odd last byte
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Decode(bytes, 2), expected);
    }
}

} // namespace
} // namespace qfo
