#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qfo {

// A few threads kept for the whole load that run the lanes of one batch side by side. Lanes must write
// disjoint data. Run returns when every lane is done and raises the first lane's failure again; the calling
// thread takes a share of the lanes itself.
class TLaneCrew {
public:
    // helpers: the threads besides the caller; 0 runs every lane on the caller.
    explicit TLaneCrew(std::size_t helpers);
    TLaneCrew(const TLaneCrew&) = delete;
    TLaneCrew& operator=(const TLaneCrew&) = delete;
    ~TLaneCrew();

    void Run(const std::vector<std::function<void()>>& lanes);

private:
    void Serve(std::size_t helper);
    // Lanes helper, helper + threads, ... where the caller is helper 0.
    void RunShare(std::size_t helper, std::exception_ptr& failure) const;

    std::vector<std::thread> threads_;
    std::mutex guard_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::vector<std::function<void()>>* lanes_ = nullptr;
    std::vector<std::exception_ptr> failures_;
    std::size_t round_ = 0;
    std::size_t busy_ = 0;
    bool stopping_ = false;
};

} // namespace qfo
