#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qfo {

// A hash of bytes for the indexes of a load, which hash every agent, referrer and path of every line: it
// takes sixteen bytes a step with one wide multiplication where the standard library's takes eight with
// three. Only equal bytes must hash alike; nothing stores these values or orders by them.
namespace TextHashDetail {

inline std::uint64_t Load64(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline std::uint64_t Load32(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Both halves of the 128-bit product folded together: every input bit reaches the low bits that pick a slot.
__extension__ using TWide = unsigned __int128;

inline std::uint64_t Fold(std::uint64_t a, std::uint64_t b) {
    const TWide product = static_cast<TWide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t Odd1 = 0xA0761D6478BD642Full;
constexpr std::uint64_t Odd2 = 0xE7037ED1A0B428DBull;
constexpr std::uint64_t Odd3 = 0x8EBC6AF09C88C6E3ull;

} // namespace TextHashDetail

inline std::size_t HashText(std::string_view text) {
    using namespace TextHashDetail;
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = Odd3 ^ static_cast<std::uint64_t>(left) * Odd1;
    for (; left > 16; at += 16, left -= 16)
        hash = Fold(Load64(at) ^ Odd1, Load64(at + 8) ^ hash);
    // The last 1 to 16 bytes as two words, which overlap when fewer than 16 are left.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (left >= 8) {
        first = Load64(at);
        second = Load64(at + left - 8);
    } else if (left >= 4) {
        first = Load32(at);
        second = Load32(at + left - 4);
    } else if (left > 0) {
        first = static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) << 16 |
                static_cast<std::uint64_t>(static_cast<unsigned char>(at[left / 2])) << 8 |
                static_cast<unsigned char>(at[left - 1]);
    }
    hash = Fold(first ^ Odd1, second ^ hash ^ Odd2);
    return static_cast<std::size_t>(Fold(hash ^ Odd2, hash ^ Odd3));
}

} // namespace qfo
