#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qfo {

// The first byte in [at, end) that is `a` or `b`, or end. Log lines are cut into many short spans (tokens,
// the request's parts, a stem): compared thirty-two bytes a step in place, they cost a few instructions each
// where a library call costs tens. Never reads outside [at, end).
inline const char* FindEitherByte(const char* at, const char* end, char a, char b) {
#if defined(__SSE2__)
    if (end - at >= 16) {
        const __m128i first = _mm_set1_epi8(a);
        const __m128i second = _mm_set1_epi8(b);
        const auto matches = [&](const char* from) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second))));
        };
        for (; end - at >= 32; at += 32) {
            if (const unsigned found = matches(at) | matches(at + 16) << 16)
                return at + __builtin_ctz(found);
        }
        if (end - at >= 16) {
            if (const unsigned found = matches(at))
                return at + __builtin_ctz(found);
            at += 16;
        }
        // The last sixteen bytes: those among them already seen match nothing.
        if (at != end) {
            if (const unsigned found = matches(end - 16))
                return end - 16 + __builtin_ctz(found);
        }
        return end;
    }
#endif
    for (; at < end; ++at) {
        if (*at == a || *at == b)
            return at;
    }
    return end;
}

inline const char* FindByte(const char* at, const char* end, char c) {
    return FindEitherByte(at, end, c, c);
}

} // namespace qfo
