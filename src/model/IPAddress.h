#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// One client address, IPv4 or IPv6, as a 128-bit number stored least significant byte first: group 0 in
// bytes 0-1 up to group 7 in bytes 14-15, each group little-endian. IPv4 a.b.c.d is held mapped: the low 32
// bits hold the number, group 2 is 0xFFFF and groups 3 to 7 are 0. All zero means "no address".
struct TIPAddress {
    std::array<std::uint8_t, 16> Bytes{};

    std::uint16_t Group(int index) const;
    void SetGroup(int index, std::uint16_t value);
    // The low 32 bits as a number (a.b.c.d gives a * 2^24 + b * 2^16 + c * 2^8 + d).
    std::uint32_t Low32() const;
    // The 32-bit word at bytes 4*index .. 4*index+3.
    std::uint32_t Word(int index) const;
    void SetIPv4(std::uint32_t value);
    bool IsIPv4() const;

    friend bool operator==(const TIPAddress&, const TIPAddress&) = default;
};

std::string IPv4ToStr(const TIPAddress& address);
std::string IPv6ToStr(const TIPAddress& address);
std::string IPToStr(const TIPAddress& address);

// Each reader zeroes the address first and tells whether the text is an address.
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
int CompareIPs(const TIPAddress& a, const TIPAddress& b);

// The low 32 bits with their first octet first in memory, as the socket interface takes them.
std::uint32_t IPv4ToNetworkOrder(const TIPAddress& address);

} // namespace qfo
