#include "loading/parsing/AddressField.h"

#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qfo {
namespace {

#if defined(__SSE2__)
constexpr std::size_t WordBytes = 16;

// The number of the octet whose digits end before `end` among `padded`'s digits, which begin two places
// in: the digit before a shorter octet's first counts nothing.
unsigned OctetBefore(const unsigned char* padded, unsigned end, unsigned length) {
    const unsigned char* const last = padded + 1 + end;
    return last[0] + (length >= 2 ? 10U * last[-1] : 0U) + (length == 3 ? 100U * last[-2] : 0U);
}

// The address of a dotted quad in the sixteen bytes at `at`, of which the first `size` are the field; none
// for any other field.
std::optional<std::uint32_t> DottedQuadIn(const char* at, std::size_t size) {
    if (size < 7 || size >= WordBytes)
        return std::nullopt;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
    const unsigned inField = (1U << size) - 1;
    const unsigned dots =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) & inField;
    if (((dots | static_cast<unsigned>(_mm_movemask_epi8(isDigit))) & inField) != inField)
        return std::nullopt;
    // The first three dots (a missing one is found at WordBytes, past the field); no fourth.
    constexpr unsigned NoDot = 1U << WordBytes;
    const unsigned first = static_cast<unsigned>(__builtin_ctz(dots | NoDot));
    const unsigned afterFirst = dots & (dots - 1);
    const unsigned second = static_cast<unsigned>(__builtin_ctz(afterFirst | NoDot));
    const unsigned afterSecond = afterFirst & (afterFirst - 1);
    const unsigned third = static_cast<unsigned>(__builtin_ctz(afterSecond | NoDot));
    const auto fieldSize = static_cast<unsigned>(size);
    if ((afterSecond & (afterSecond - 1)) != 0 || third >= fieldSize)
        return std::nullopt;
    // Each octet one to three digits long: a length of 0 wraps past 2.
    const unsigned lengths[] = {first, second - first - 1, third - second - 1, fieldSize - third - 1};
    for (const unsigned length : lengths)
        if (length - 1 > 2)
            return std::nullopt;
    unsigned char padded[2 + WordBytes] = {};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(padded + 2), digits);
    const unsigned octets[] = {
        OctetBefore(padded, first, lengths[0]), OctetBefore(padded, second, lengths[1]),
        OctetBefore(padded, third, lengths[2]), OctetBefore(padded, fieldSize, lengths[3])};
    if ((octets[0] | octets[1] | octets[2] | octets[3]) > 255)
        return std::nullopt;
    return octets[0] << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
}
#endif

} // namespace

bool ReadAddressField(std::string_view field, std::size_t readable, TIPAddress& address) {
#if defined(__SSE2__)
    if (readable >= WordBytes) {
        if (const std::optional<std::uint32_t> value = DottedQuadIn(field.data(), field.size())) {
            address.SetIPv4(*value);
            return true;
        }
    }
#else
    (void)readable;
#endif
    return StrToIP(field, address);
}

} // namespace qfo
