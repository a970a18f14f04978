/*
 * Tests for TIPAddress: reading text with StrToIP and writing it back with IPToStr, the mapped
 * IPv4 layout, mask terms and ordering with CompareIPs. V6 and V4 build expected addresses through
 * the setters alone, so parser output is compared against values made without the parser. Each
 * read case starts from a non-empty address, so a failed read must be seen to clear it.
 */
#include "model/IPAddress.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Groups are given high first and written from index 7 down, so V6({1,2,3,4,5,6,7,8}) puts 1 in
// group 7 and 8 in group 0, matching how "1:2:3:4:5:6:7:8" is read.
TIPAddress V6(std::initializer_list<std::uint16_t> groupsHighFirst) {
    TIPAddress a;
    int index = 7;
    for (std::uint16_t g : groupsHighFirst)
        a.SetGroup(index--, g);
    return a;
}

// Octets are packed first-octet-highest: V4(1,2,3,4) hands SetIPv4 the value 0x01020304.
TIPAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    TIPAddress address;
    address.SetIPv4(static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
                    static_cast<std::uint32_t>(c) << 8 | d);
    return address;
}

// Bytes are held lowest first, so the last octet 4 sits in Bytes[0], and group 2 holding 0xFFFF
// marks the mapped range.
TEST(IPAddress, Ipv4LayoutIsMappedLittleEndian) {
    const TIPAddress a = V4(1, 2, 3, 4);
    EXPECT_EQ(a.Bytes[0], 4);
    EXPECT_EQ(a.Bytes[3], 1);
    EXPECT_EQ(a.Group(2), 0xFFFF);
    EXPECT_EQ(a.Low32(), 0x01020304u);
    // Reading the result through its bytes checks memory order on any host: network order puts the
    // first octet 1 first.
    const std::uint32_t network = IPv4ToNetworkOrder(a);
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&network);
    EXPECT_EQ(octets[0], 1);
    EXPECT_EQ(octets[3], 4);
}

struct ReadCase {
    const char* text;
    bool isAddress;
    const char* shownAs; // IPToStr of the result when it is an address
};

TEST(IPAddress, ReadsAndWritesAddresses) {
    // 101 colons, longer than any address text, must be refused.
    const std::string tooLong(101, ':');
    const ReadCase cases[] = {
        {"1.2.3.4", true, "1.2.3.4"},
        {"0.0.0.0", true, "0.0.0.0"},
        {"255.100.90.7", true, "255.100.90.7"}, // octets of every width, inner zeros kept
        // A number that does not fit its octet or group is no address: wrapped, it would be another one.
        {"256.1.1.1", false, ""},
        {"1.2.3.300", false, ""},
        {"1.2.3.1000", false, ""},
        {"001.002.003.004", true, "1.2.3.4"},
        {"1.2.3.4abc", true, "1.2.3.4"},
        {"10.0.0.1:80", true, "10.0.0.1"},
        {"1..2.3", true, "1.0.2.3"},
        {"1.2.3", false, ""},
        {"1.2.3.4.5", false, ""},
        {"", false, ""},
        {"-", false, ""},
        {"crawl.example.com", false, ""},
        {"1:2:3:4:5:6:7:8", true, "1:2:3:4:5:6:7:8"},
        {"1:2:3:4:5:6:7:", false, ""},
        {"1:2:3", false, ""},
        {"1::", true, "1::"},
        {"::1", true, "::1"},
        {"::", true, "::"},
        {"1:2:3:4:5:6:7:8:9::1", false, ""},
        {"::ffff:1.2.3.4", true, "1.2.3.4"},
        {"::1.2.3.4", true, "1.2.3.4"},
        {"2001:DB8::12:0:0:1", true, "2001:db8::12:0:0:1"},
        // The zone index names an interface: the address itself is kept whole.
        {"fe80::1%eth0", true, "fe80::1"},
        {"fe80::2%11", true, "fe80::2"},
        {"fe80:0:0:0:0:0:0:3%11", true, "fe80::3"},
        {"::ffff:1.2.3.4%1", true, "1.2.3.4"},
        {"fe80::x1", false, ""},
        {"fe80::1:g", false, ""},
        {"1:0:0:2:0:0:0:3", true, "1::2:0:0:0:3"},
        {"1:2:3:4:5:6:7:0", true, "1:2:3:4:5:6:7::"},
        {"1:0:1:0:0:0:0:0", true, "1::1:0:0:0:0:0"},
        {"2001:db8:0:0:0:0:0:1", true, "2001:db8::1"},
        {"12345::", false, ""},
        {"1:12345::", false, ""},
        {"::1:10000", false, ""},
        {"1:2:3:4:5:6:7:10008", false, ""},
        {tooLong.c_str(), false, ""},
    };
    for (const auto& c : cases) {
        TIPAddress a = V4(9, 9, 9, 9);
        EXPECT_EQ(StrToIP(c.text, a), c.isAddress) << c.text;
        if (c.isAddress)
            EXPECT_EQ(IPToStr(a), c.shownAs) << c.text;
        else
            EXPECT_EQ(a, TIPAddress{}) << c.text;
    }
}

// Placement is checked group by group, which a text round trip alone would not reveal.
TEST(IPAddress, ParsedGroupsLandInTheirPlaces) {
    TIPAddress a;
    ASSERT_TRUE(StrToIP("1:2:3:4:5:6:7:8", a));
    EXPECT_EQ(a, V6({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(StrToIP("1::", a));
    EXPECT_EQ(a, V6({1, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(StrToIP("::1", a));
    EXPECT_EQ(a, V6({0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(IPAddress, OnlyTheMappedRangeCountsAsIpv4) {
    EXPECT_TRUE(V6({0, 0, 0, 0, 0, 0xFFFF, 0x0102, 0x0304}).IsIPv4());
    const TIPAddress sixWithFfff = V6({0x2001, 0xdb8, 0, 0, 0, 0xFFFF, 1, 2});
    EXPECT_FALSE(sixWithFfff.IsIPv4());
    EXPECT_EQ(IPToStr(sixWithFfff), "2001:db8::ffff:1:2");
    EXPECT_EQ(IPToStr(TIPAddress{}), "::");
    EXPECT_EQ(IPToStr(V4(0, 0, 0, 0)), "0.0.0.0");
}

// Accepted: a bare "*", a leading "-", dotted or hex prefixes closed by "*", and bare numbers up
// to 255. A full IPv6 address without "*", host names, a trailing dot or "*" joined to digits are
// refused.
TEST(IPAddress, Masks) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"*", true},
        {"-66.249.*", true},
        {"192.168.*", true},
        {"10", true},
        {"1.2.3.4.5", true},
        {"300", false},
        {"1*", false},
        {"abc", false},
        {"*.google.com", false},
        {"crawl-66-249-66-1.googlebot.com", false},
        {"2001:db8:*", true},
        {"2001::1", false},
        {"fffff:*", false},
        {"10.", false},
    };
    for (const auto& [term, isMask] : cases)
        EXPECT_EQ(IsIPMask(term), isMask) << term;

    TIPAddress value;
    TIPAddress mask;
    // Each part fixed by the term gets ones in the mask, and the "*" octets are zero in both:
    // 192.168 gives value 0xC0A80000 and mask 0xFFFF0000.
    ASSERT_TRUE(ParseIPMask("192.168.*", value, mask));
    EXPECT_EQ(value.Low32(), 0xC0A80000u);
    EXPECT_EQ(mask.Low32(), 0xFFFF0000u);
    // ParseIPMask takes empty text with a zero low mask, although IsIPMask refuses it.
    ASSERT_TRUE(ParseIPMask("", value, mask));
    EXPECT_EQ(mask.Low32(), 0u);
    // A "*" between groups clears only its own group 6. Group 5, given as 5, is fixed, and group
    // 4, never written, stays zero in the mask.
    ASSERT_TRUE(ParseIPMask("2001:*:5", value, mask));
    EXPECT_EQ(value.Group(7), 0x2001);
    EXPECT_EQ(mask.Group(6), 0);
    EXPECT_EQ(mask.Group(5), 0xFFFF);
    EXPECT_EQ(mask.Group(4), 0);
}

TEST(IPAddress, OrdersIpv4BeforeIpv6AndNumerically) {
    TIPAddress loopback6;
    ASSERT_TRUE(StrToIP("::1", loopback6));
    EXPECT_LT(CompareIPs(V4(255, 255, 255, 255), loopback6), 0);
    EXPECT_GT(CompareIPs(loopback6, V4(255, 255, 255, 255)), 0);
    EXPECT_LT(CompareIPs(V4(9, 0, 0, 0), V4(10, 0, 0, 0)), 0);
    EXPECT_EQ(CompareIPs(V4(10, 0, 0, 1), V4(10, 0, 0, 1)), 0);
    EXPECT_LT(CompareIPs(V6({1, 0, 0, 0, 0, 0, 0, 0xFFFF}), V6({2, 0, 0, 0, 0, 0, 0, 0})), 0);
    EXPECT_GT(CompareIPs(V6({0, 0, 0, 0, 0, 0, 0, 0x8000}), V6({0, 0, 0, 0, 0, 0, 0, 1})), 0);
}

} // namespace
} // namespace qfo
