#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qfo {

// Threads kept for the whole load, one a lane, that run the lanes of one round side by side while the
// caller goes on. Lanes must write disjoint data.
class TLaneCrew {
public:
    // Raises std::system_error when the threads cannot be had.
    explicit TLaneCrew(std::size_t lanes);
    TLaneCrew(const TLaneCrew&) = delete;
    TLaneCrew& operator=(const TLaneCrew&) = delete;
    // Waits for the round that runs.
    ~TLaneCrew();

    // Starts a round: lane i runs on thread i, so there are at most as many lanes as threads. Waits for the
    // round before first.
    void Start(std::vector<std::function<void()>> lanes);
    // Returns when the round is done (at once when none runs) and raises its first lane's failure again.
    void Wait();

private:
    void Serve(std::size_t lane);
    // Waits for the round that runs and ends the threads.
    void Stop();

    std::vector<std::thread> threads_;
    std::mutex guard_;
    std::condition_variable started_;
    std::condition_variable finished_;
    std::vector<std::function<void()>> lanes_;
    std::vector<std::exception_ptr> failures_;
    std::size_t round_ = 0;
    std::size_t busy_ = 0;
    bool stopping_ = false;
};

} // namespace qfo
