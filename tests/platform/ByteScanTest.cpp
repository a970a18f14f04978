#include "platform/ByteScan.h"

#include <gtest/gtest.h>
#include <string>

namespace qfo {
namespace {

// Spans of every length around the steps of sixteen and thirty-two bytes, the byte sought at every place or
// nowhere. Both bytes lie just outside the span, so a scan that reads past either end finds one of them.
TEST(ByteScan, FindsTheFirstOfEitherByteAndNothingOutsideTheSpan) {
    constexpr char a = '?';
    constexpr char b = ' ';
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char sought : {a, b}) {
                const std::string around{a, b};
                std::string buffer = around + std::string(length, 'x') + around;
                const char* const begin = buffer.data() + around.size();
                const char* const end = begin + length;
                if (place < length) {
                    buffer[around.size() + place] = sought;
                    // A later match of the other byte must not win.
                    if (place + 1 < length)
                        buffer[around.size() + place + 1] = sought == a ? b : a;
                }
                EXPECT_EQ(FindEitherByte(begin, end, a, b) - begin, static_cast<std::ptrdiff_t>(place))
                    << "length " << length << ", place " << place;
                const char* const single = FindByte(begin, end, sought);
                EXPECT_EQ(single - begin, static_cast<std::ptrdiff_t>(place))
                    << "length " << length << ", place " << place;
            }
        }
    }
}

} // namespace
} // namespace qfo
