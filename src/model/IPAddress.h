#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qfo {

// One client address, IPv4 or IPv6, as a 128-bit number stored least significant byte first: group 0 in
// bytes 0-1 up to group 7 in bytes 14-15, each group little-endian. IPv4 a.b.c.d is held mapped: the low 32
// bits hold the number, group 2 is 0xFFFF and groups 3 to 7 are 0. All zero means "no address".
// Clients are sorted and compared by address millions of times in a load, so the readers are inline.
struct TIPAddress {
    std::array<std::uint8_t, 16> Bytes{};

    std::uint16_t Group(int index) const {
        return static_cast<std::uint16_t>(Bytes[2 * index] | (Bytes[2 * index + 1] << 8));
    }
    void SetGroup(int index, std::uint16_t value);
    // The low 32 bits as a number (a.b.c.d gives a * 2^24 + b * 2^16 + c * 2^8 + d).
    std::uint32_t Low32() const { return Word(0); }
    // The 32-bit word at bytes 4*index .. 4*index+3.
    std::uint32_t Word(int index) const {
        const std::uint8_t* b = &Bytes[4 * index];
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    void SetIPv4(std::uint32_t value);
    bool IsIPv4() const { return Group(2) == 0xFFFF && Word(2) == 0 && Word(3) == 0 && Group(3) == 0; }

    friend bool operator==(const TIPAddress&, const TIPAddress&) = default;
};

std::string IPv4ToStr(const TIPAddress& address);
std::string IPv6ToStr(const TIPAddress& address);
std::string IPToStr(const TIPAddress& address);

// Each reader zeroes the address first and tells whether the text is an address. An IPv4 octet over 255
// and an IPv6 group that is not four hexadecimal digits at most make the text none; an IPv6 zone index
// ("%eth0") is dropped.
bool StrToIPv4(std::string_view text, TIPAddress& address);
bool StrToIPv6(std::string_view text, TIPAddress& address);
bool StrToIP(std::string_view text, TIPAddress& address);

// Whether the text is an IP mask ("192.168.*", "10", "*", "2001:db8:*"); fills value and mask of the same
// shape as an address, where a mask byte of 0 stands for "*".
bool ParseIPv4Mask(std::string_view text, TIPAddress& value, TIPAddress& mask);
bool ParseIPv6Mask(std::string_view text, TIPAddress& value, TIPAddress& mask);
bool ParseIPMask(std::string_view text, TIPAddress& value, TIPAddress& mask);
// Whether a filter term (optionally with a leading "-" exclude mark) is an IP mask.
bool IsIPMask(std::string_view term);

// IPv4 before IPv6; otherwise numeric order. Negative, 0 or positive.
inline int CompareIPs(const TIPAddress& a, const TIPAddress& b) {
    const auto sign = [](std::uint32_t x, std::uint32_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
    const bool v4a = a.IsIPv4();
    const bool v4b = b.IsIPv4();
    if (v4a != v4b)
        return v4a ? -1 : 1;
    if (v4a)
        return sign(a.Low32(), b.Low32());
    for (int word = 3; word >= 0; --word)
        if (const int order = sign(a.Word(word), b.Word(word)); order != 0)
            return order;
    return 0;
}

// A hash of the address for hash indexes: both halves mixed, a few instructions.
inline std::size_t HashIP(const TIPAddress& address) {
    // Each half a little-endian word, read as such where the machine is little-endian.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&low, address.Bytes.data(), sizeof low);
        std::memcpy(&high, address.Bytes.data() + 8, sizeof high);
    } else {
        for (int i = 7; i >= 0; --i) {
            low = low << 8 | address.Bytes[i];
            high = high << 8 | address.Bytes[8 + i];
        }
    }
    std::uint64_t hash = (low ^ (high * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
    return static_cast<std::size_t>(hash * 0x94D049BB133111EBull ^ hash >> 29);
}

// The low 32 bits with their first octet first in memory, as the socket interface takes them.
std::uint32_t IPv4ToNetworkOrder(const TIPAddress& address);

} // namespace qfo
