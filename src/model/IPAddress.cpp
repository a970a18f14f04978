/*
 * Converts between text and TIPAddress: it formats IPv4 dotted quads and compressed IPv6, reads
 * both strictly, and reads masks whose parts may be '*'. ForEachPart cuts the text at a separator
 * and stops as soon as its callback returns false, so the group and mask readers give up at the
 * first bad part. IPv4 always lands in mapped form, with the low four bytes holding the number and
 * group 2 set to 0xFFFF. The address readers zero the address again on failure; the mask readers
 * leave what they filled before a bad part.
 */
#include "model/IPAddress.h"

#include "model/HexDigit.h"

#include <algorithm>
#include <cstring>

namespace qfo {
namespace {

constexpr std::size_t MaxIPv6TextLength = 100;

// Cuts text at the separator; the callback gets each part with its position and returns false to stop.
template <typename Callback>
void ForEachPart(std::string_view text, char separator, Callback&& callback) {
    int index = 0;
    for (;;) {
        // With no separator left, npos makes substr keep the rest of the text and makes this the
        // last part. "a.b" gives parts 0 "a" and 1 "b", and "a." ends with an empty part.
        const std::size_t end = text.find(separator);
        if (!callback(index++, text.substr(0, end)) || end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

int CountParts(std::string_view text, char separator) {
    // Empty text has no parts; otherwise there is one more part than separators, so ":" counts 2
    // and "a:b:c" counts 3.
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), separator)) + 1;
}

constexpr std::size_t MaxHexGroupDigits = 4;
constexpr unsigned MaxOctet = 255;

// A group between two colons: up to four hexadecimal digits, the empty group reading as 0. False for
// anything else: a wider number would wrap onto another address.
bool ReadHexGroup(std::string_view text, std::uint16_t& group) {
    if (text.size() > MaxHexGroupDigits)
        return false;
    unsigned value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    // Four digits at most keep value within 16 bits, so the cast loses nothing.
    group = static_cast<std::uint16_t>(value);
    return true;
}

// Fills groups from `highest` downward with the parts of text; false when a part is no group.
bool ReadHexGroups(std::string_view text, int highest, TIPAddress& address) {
    bool ok = true;
    ForEachPart(text, ':', [&](int index, std::string_view part) {
        std::uint16_t group = 0;
        ok = ReadHexGroup(part, group);
        // Part 0 lands in group `highest`. "db8:1" with highest 7 gives group 7 = 0x0db8 and group
        // 6 = 1. A failed part is still written, and the caller then zeroes the whole address.
        address.SetGroup(highest - index, group);
        return ok;
    });
    return ok;
}

// A mask part: "*" matches anything, otherwise a number in the base up to the limit; false for other text.
bool ReadMaskPart(std::string_view part, int base, std::uint32_t limit, std::uint32_t& value,
                  bool& wildcard) {
    wildcard = part == "*";
    // A wildcard part gives value 0.
    value = 0;
    if (wildcard)
        return true;
    if (part.empty())
        return false;
    for (char c : part) {
        const int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return false;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // Checked after each digit, so a long run of digits fails before it can overflow. "256"
        // fails at its third digit, while "0255" passes.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

void TIPAddress::SetGroup(int index, std::uint16_t value) {
    // Low byte first, so group 2 is bytes 4 and 5.
    Bytes[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
    Bytes[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
}

void TIPAddress::SetIPv4(std::uint32_t value) {
    // Cleared first, so groups 3 to 7 end up zero as IsIPv4 requires.
    Bytes = {};
    for (int i = 0; i < 4; ++i)
        Bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    SetGroup(2, 0xFFFF);
}

std::string IPv4ToStr(const TIPAddress& address) {
    char text[16]; // "255.255.255.255"
    std::size_t length = 0;
    for (int i = 3; i >= 0; --i) {
        const unsigned octet = address.Bytes[i];
        // Digits are written only from the first significant one: 105 gives "105", 7 gives "7".
        if (octet >= 100)
            text[length++] = static_cast<char>('0' + octet / 100);
        if (octet >= 10)
            text[length++] = static_cast<char>('0' + octet / 10 % 10);
        text[length++] = static_cast<char>('0' + octet % 10);
        if (i > 0)
            text[length++] = '.';
    }
    return std::string(text, length);
}

std::string IPv6ToStr(const TIPAddress& address) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    bool compressed = false;
    bool inRun = false;
    // The first run of zero groups, even a single group, becomes "::", and later zero groups are
    // written ":0". For example, 2001:db8:0:0:0:0:0:1 gives "2001:db8::1", all zeros give "::",
    // and 1:0:2:0:0:0:0:3 gives "1::2:0:0:0:0:3".
    for (int i = 7; i >= 0; --i) {
        const std::uint16_t group = address.Group(i);
        if (group != 0) {
            inRun = false;
            if (i != 7)
                text += ':';
            bool started = false;
            for (int shift = 12; shift >= 0; shift -= 4) {
                const int digit = (group >> shift) & 0xF;
                started = started || digit != 0 || shift == 0;
                if (started)
                    text += hex[digit];
            }
            continue;
        }
        // A zero group 0 needs one more colon. This happens when it ends the compressed run
        // ("2001::", not "2001:") and when it is itself the first zero group, so that its "::" is
        // added after a ':'.
        if (i == 0 && (!compressed || inRun))
            text += ':';
        if (!compressed) {
            text += ':';
            compressed = inRun = true;
        } else if (!inRun) {
            text += ":0";
        }
    }
    return text;
}

std::string IPToStr(const TIPAddress& address) {
    return address.IsIPv4() ? IPv4ToStr(address) : IPv6ToStr(address);
}

bool StrToIPv4(std::string_view text, TIPAddress& address) {
    address = {};
    int index = 3;
    unsigned value = 0;
    for (char c : text) {
        if (index < 0)
            break;
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > MaxOctet) {
                // 256.1.1.1 is no address; wrapping would make it another one.
                address = {};
                return false;
            }
        } else if (c == '.') {
            address.Bytes[index--] = static_cast<std::uint8_t>(value);
            value = 0;
        } else {
            break;
        }
    }
    // Exactly three dots must have been read: fewer, as in "1.2.3", or a fourth, as in
    // "1.2.3.4.5", leaves index off 0.
    if (index != 0) {
        address = {};
        return false;
    }
    address.Bytes[0] = static_cast<std::uint8_t>(value);
    address.SetGroup(2, 0xFFFF);
    return true;
}

bool StrToIPv6(std::string_view text, TIPAddress& address) {
    address = {};
    if (text.size() > MaxIPv6TextLength)
        return false;
    // A zone index ("%eth0") names the interface the address was seen on, not another host.
    text = text.substr(0, text.find('%'));
    const std::size_t gap = text.find("::");
    bool ok = true;
    if (gap == std::string_view::npos) {
        // Without "::" there must be exactly eight groups; a trailing ':' would add an empty part
        // that reads as 0 and still count eight.
        if (text.ends_with(':') || CountParts(text, ':') != 8)
            return false;
        ok = ReadHexGroups(text, 7, address);
    } else if (text.find('.') != std::string_view::npos) {
        return StrToIPv4(text.substr(text.rfind(':') + 1), address);
    } else {
        // "::" stands for the zero groups that the parts leave out: head fills down from group 7,
        // and tail ends at group 0. "2001:db8::1" has a tail of one group, which starts at group
        // 0.
        const std::string_view head = text.substr(0, gap);
        const std::string_view tail = text.substr(gap + 2);
        const int tailGroups = CountParts(tail, ':');
        if (CountParts(head, ':') + tailGroups > 8)
            return false;
        ok = (head.empty() || ReadHexGroups(head, 7, address)) &&
             (tail.empty() || ReadHexGroups(tail, tailGroups - 1, address));
    }
    if (!ok)
        address = {};
    return ok;
}

bool StrToIP(std::string_view text, TIPAddress& address) {
    const bool v6 = text.substr(0, 5).find(':') != std::string_view::npos;
    return v6 ? StrToIPv6(text, address) : StrToIPv4(text, address);
}

bool ParseIPv4Mask(std::string_view text, TIPAddress& value, TIPAddress& mask) {
    value = {};
    mask = {};
    // Both value and mask take the mapped IPv4 shape.
    value.SetGroup(2, 0xFFFF);
    mask.SetGroup(2, 0xFFFF);
    bool ok = true;
    ForEachPart(text, '.', [&](int index, std::string_view part) {
        if (index > 3)
            return false;
        std::uint32_t number = 0;
        bool wildcard = false;
        ok = ReadMaskPart(part, 10, 0xFF, number, wildcard);
        // Part 0 is the first octet, held in byte 3. Parts left out keep value and mask 0, so "10"
        // masks like "10.*.*.*".
        value.Bytes[3 - index] = static_cast<std::uint8_t>(number);
        mask.Bytes[3 - index] = wildcard ? 0 : 0xFF;
        return ok;
    });
    return ok;
}

bool ParseIPv6Mask(std::string_view text, TIPAddress& value, TIPAddress& mask) {
    value = {};
    mask = {};
    bool ok = true;
    ForEachPart(text, ':', [&](int index, std::string_view part) {
        if (index > 7)
            return false;
        std::uint32_t number = 0;
        bool wildcard = false;
        // An empty part fails, so a text with "::" is no mask. Parts fill from group 7 down:
        // "2001:db8:*" sets groups 7 and 6 and leaves the rest as wildcards.
        ok = ReadMaskPart(part, 16, 0xFFFF, number, wildcard);
        value.SetGroup(7 - index, static_cast<std::uint16_t>(number));
        mask.SetGroup(7 - index, wildcard ? 0 : 0xFFFF);
        return ok;
    });
    return ok;
}

bool ParseIPMask(std::string_view text, TIPAddress& value, TIPAddress& mask) {
    // Empty text reads as "*", a mask that matches any IPv4 address.
    if (text.empty())
        text = "*";
    return text.find(':') != std::string_view::npos ? ParseIPv6Mask(text, value, mask)
                                                    : ParseIPv4Mask(text, value, mask);
}

bool IsIPMask(std::string_view term) {
    // An empty term is no mask here, even though ParseIPMask would read it as "*".
    if (term.empty())
        return false;
    if (term.front() == '-')
        term.remove_prefix(1);
    TIPAddress value;
    TIPAddress mask;
    return ParseIPMask(term, value, mask);
}

std::uint32_t IPv4ToNetworkOrder(const TIPAddress& address) {
    // Copied in this order, the first octet sits at the lowest address whatever the machine's byte
    // order is; memcpy turns the bytes into one word.
    const std::uint8_t octets[4] = {address.Bytes[3], address.Bytes[2], address.Bytes[1], address.Bytes[0]};
    std::uint32_t result = 0;
    static_assert(sizeof result == sizeof octets);
    std::memcpy(&result, octets, sizeof result);
    return result;
}

} // namespace qfo
