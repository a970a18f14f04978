#pragma once

#include <cstdint>

namespace qfo {

// A monotonic tick count in milliseconds. Code that throttles or measures elapsed time takes one, so tests
// can move time by hand.
class TClock {
public:
    virtual ~TClock() = default;
    virtual std::uint64_t TickCount() const = 0;
};

// The system's monotonic clock.
const TClock& SystemClock();

} // namespace qfo
