#pragma once

#include <chrono>
#include <thread>

namespace qfo::test {

// How long a test waits for a state that a working program reaches soon: far above what a loaded machine
// needs, so the limit matters only when the state never comes.
inline constexpr std::chrono::seconds StateWaitLimit{120};
inline constexpr int StateWaitMilliseconds = 120'000;

// Polls until the condition holds; false when it still does not after the limit.
template <class Condition>
bool WaitForState(Condition condition, std::chrono::seconds limit = StateWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace qfo::test
