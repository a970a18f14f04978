#include "model/TextHash.h"

#include <gtest/gtest.h>
#include <string>
#include <unordered_set>

namespace qfo {
namespace {

std::string Filler(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// Every length the hash reads in a different way: bytes one by one, 4-byte and 8-byte words that overlap,
// whole 16-byte steps and the tails after them.
TEST(TextHash, EveryByteOfEveryLengthCounts) {
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string text = Filler(length);
        const std::size_t hash = HashText(text);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ 0x80);
            EXPECT_NE(HashText(changed), hash) << "length " << length << ", byte " << at;
        }
        EXPECT_NE(HashText(text.substr(0, length - 1)), hash) << "length " << length;
    }
}

TEST(TextHash, EqualBytesHashAlikeWhereverTheyLie) {
    const std::string text = Filler(40);
    for (std::size_t offset = 0; offset < 8; ++offset) {
        const std::string shifted = std::string(offset, '#') + text;
        for (std::size_t length = 0; length <= 40; ++length)
            EXPECT_EQ(HashText(std::string_view(shifted).substr(offset, length)),
                      HashText(std::string_view(text).substr(0, length)))
                << "offset " << offset << ", length " << length;
    }
}

// An index picks a slot by the low bits: paths that differ in one or two digits must spread over them.
TEST(TextHash, SimilarTextsSpreadOverTheLowBits) {
    constexpr std::size_t Texts = 4096;
    constexpr std::size_t Slots = 8192;
    for (const std::string prefix : {"", "/", "/images/gallery/2016/thumbnails/picture-"}) {
        std::unordered_set<std::size_t> slots;
        for (std::size_t i = 0; i < Texts; ++i)
            slots.insert(HashText(prefix + std::to_string(i) + ".png") & (Slots - 1));
        // Random slots would leave about 3,300 distinct.
        EXPECT_GT(slots.size(), 3000u) << "prefix \"" << prefix << "\"";
    }
}

} // namespace
} // namespace qfo
