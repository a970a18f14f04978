#pragma once

#include "loading/resolving/HostLookup.h"
#include "model/ResolvedDomainItem.h"
#include "platform/DateTime.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qfo {

struct TResolvingSettings {
    // From ResolvingLookupPrefix; empty asks only the resolver.
    std::string LookupPrefix;
    TNetworkOptions Network;
    THostResolver Resolver = SystemLookup;
    int WorkerCount = 20;
    // Tries per address, and the pause after an unfinished one.
    int Tries = 4;
    int PauseMilliseconds = 100;
};

// What one finished entry showed when its name was written.
struct TResolvedOutcome {
    const TResolvedDomainItem* Entry;
    bool Successful;
};

// One resolving run over cache entries (not owned). The lookups block for seconds, so they run on a few
// threads of the run's own that only look up and hand the found names back; the main thread writes them into
// the entries under ResolvedDomainsLock. Destroying the run cancels it and waits for every worker.
class TResolvingRun {
public:
    TResolvingRun(std::vector<TResolvedDomainItem*> entries, TResolvingSettings settings);
    ~TResolvingRun();
    TResolvingRun(const TResolvingRun&) = delete;
    TResolvingRun& operator=(const TResolvingRun&) = delete;

    void Start();
    // No further entry starts; lookups under way end without a result.
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }
    // Main thread: writes the names found since the last call into their entries, dated `today` (a day
    // number without time). An entry without a usable name gets "[ Unknown ]" unless it had a name.
    std::vector<TResolvedOutcome> ApplyFinished(TDateTime today);
    // Every worker has ended (after a cancel, or when every entry is looked up).
    bool WorkersEnded() const { return runningWorkers_.load() == 0; }
    // Every entry has its outcome applied.
    bool Done() const { return applied_ == entries_.size(); }
    // Waits for every worker to end.
    void Join();

    std::size_t Total() const { return entries_.size(); }
    std::size_t Successes() const { return successes_; }
    std::size_t Failures() const { return failures_; }

private:
    struct Found {
        std::size_t Index;
        std::string Name;
    };
    void Work();
    // False when cancelled during the pause.
    bool Pause();

    const std::vector<TResolvedDomainItem*> entries_;
    const TResolvingSettings settings_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> runningWorkers_{0};
    std::mutex mutex_; // guards found_ and wakes pausing workers on cancel
    std::condition_variable cancelWake_;
    std::vector<Found> found_;
    std::vector<std::thread> workers_;
    std::size_t applied_ = 0;
    std::size_t successes_ = 0;
    std::size_t failures_ = 0;
};

} // namespace qfo
