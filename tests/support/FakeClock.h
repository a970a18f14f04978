#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace qfo::test {

// A clock that stands still until the test moves it.
class TFakeClock final : public TClock {
public:
    explicit TFakeClock(std::uint64_t ticks = 0)
        : Ticks(ticks) {}
    std::uint64_t TickCount() const override { return Ticks; }
    void Advance(std::uint64_t milliseconds) { Ticks += milliseconds; }

    std::uint64_t Ticks;
};

} // namespace qfo::test
