/*
 * Supplies one process-wide TClock, built on first use, that reports std::chrono::steady_clock's
 * time in milliseconds since that clock's unspecified epoch.
 */
#include "platform/Clock.h"

#include <chrono>

namespace qfo {
namespace {

class TSteadyClock final : public TClock {
public:
    std::uint64_t TickCount() const override {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
    }
};

} // namespace

const TClock& SystemClock() {
    static const TSteadyClock clock;
    return clock;
}

} // namespace qfo
