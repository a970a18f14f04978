#include "loading/parsing/LogFieldText.h"

#include "platform/ByteScan.h"

#include <limits>

namespace qfo {
namespace {

constexpr std::size_t MaxQuotedLength = 80;

template <typename Int>
bool ReadDecimal(std::string_view text, Int& value) {
    using Unsigned = std::make_unsigned_t<Int>;
    constexpr auto MaxPlainDigits = std::size_t(std::numeric_limits<Int>::digits10);
    // Most numbers of a log (status, bytes) are a few plain digits, too short to overflow: read without the
    // sign's and the limit's tests; anything else is read again below.
    if (!text.empty() && text.size() <= MaxPlainDigits) {
        Unsigned magnitude = 0;
        std::size_t at = 0;
        for (; at < text.size(); ++at) {
            const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned('0');
            if (digit > 9)
                break;
            magnitude = magnitude * 10 + digit;
        }
        if (at == text.size()) {
            value = static_cast<Int>(magnitude);
            return true;
        }
    }
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        pos = 1;
    if (pos == text.size())
        return false;
    const Unsigned limit =
        negative ? Unsigned(std::numeric_limits<Int>::max()) + 1u : Unsigned(std::numeric_limits<Int>::max());
    Unsigned magnitude = 0;
    // Most numbers of a log are too short to overflow: their digits need no test against the limit.
    const bool mayOverflow = text.size() - pos > std::size_t(std::numeric_limits<Int>::digits10);
    for (; pos < text.size(); ++pos) {
        const unsigned digit = static_cast<unsigned char>(text[pos]) - unsigned('0');
        if (digit > 9 || (mayOverflow && magnitude > (limit - digit) / 10))
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<Int>(Unsigned(0) - magnitude) : static_cast<Int>(magnitude);
    return true;
}

} // namespace

TMethodCode MethodCode(std::string_view name) {
    // Indexed by method code.
    static constexpr std::string_view names[] = {"GET",   "HEAD",    "POST",    "PUT",  "DELETE",
                                                 "TRACE", "OPTIONS", "CONNECT", "PATCH"};
    // Byte by byte after the lengths: a library compare is a call for three bytes.
    for (std::uint8_t code = 0; code < std::size(names); ++code) {
        const std::string_view known = names[code];
        if (name.size() != known.size())
            continue;
        std::size_t at = 0;
        while (at < name.size() && name[at] == known[at])
            ++at;
        if (at == name.size())
            return static_cast<TMethodCode>(code);
    }
    return MethodOther;
}

bool ReadInt32(std::string_view text, std::int32_t& value) {
    return ReadDecimal(text, value);
}

bool ReadInt64(std::string_view text, std::int64_t& value) {
    return ReadDecimal(text, value);
}

void LowerAsciiInPlace(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] + ('a' - 'A'));
    }
}

void AppendSlashed(std::string& to, std::string_view text) {
    // Backslashes are rare, and looked for in the text rather than in the bytes just copied: reading those
    // back at once would wait for the copy's stores to finish.
    const char* const end = text.data() + text.size();
    const std::size_t start = to.size();
    to += text;
    for (const char* at = FindByte(text.data(), end, '\\'); at != end; at = FindByte(at + 1, end, '\\'))
        to[start + static_cast<std::size_t>(at - text.data())] = '/';
}

bool HasBackslash(std::string_view text) {
    const char* const end = text.data() + text.size();
    return FindByte(text.data(), end, '\\') != end;
}

std::string QuotedForMessage(std::string_view text) {
    std::string quoted = "'";
    quoted += text.substr(0, MaxQuotedLength);
    if (text.size() > MaxQuotedLength)
        quoted += "...";
    quoted += '\'';
    return quoted;
}

} // namespace qfo
