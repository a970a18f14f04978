/*
 * Looks up host names for a fixed list of cache entries on worker threads and passes the results
 * to the main thread. Workers claim entries through an atomic counter and try each lookup up to
 * Tries times, with a pause between tries that a cancel cuts short. Each result goes into found_
 * as an index and name pair under mutex_. The main thread calls ApplyFinished to drain found_,
 * write the names into the entries under ResolvedDomainsLock and count successes and failures.
 */
#include "loading/resolving/ResolvingRun.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace qfo {

TResolvingRun::TResolvingRun(std::vector<TResolvedDomainItem*> entries, TResolvingSettings settings)
    : entries_(std::move(entries))
    , settings_(std::move(settings)) {}

TResolvingRun::~TResolvingRun() {
    Cancel();
    Join();
}

void TResolvingRun::Start() {
    // With WorkerCount 20 and 5 entries this starts 5 workers, and WorkerCount 0 still gives 1. An
    // empty entry list starts none, so WorkersEnded is true at once.
    const std::size_t count = std::min<std::size_t>(std::max(1, settings_.WorkerCount), entries_.size());
    // Set before any thread exists, so no worker's closing decrement can come before the count it
    // lowers.
    runningWorkers_ = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i)
        workers_.emplace_back([this] { Work(); });
}

void TResolvingRun::Cancel() {
    {
        // The flag is set under the lock so that a worker in Pause cannot check the predicate,
        // miss the notify, and then sleep out its whole pause.
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    cancelWake_.notify_all();
}

void TResolvingRun::Join() {
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
}

bool TResolvingRun::Pause() {
    std::unique_lock lock(mutex_);
    // The predicate makes wait_for return true on cancel, so the negation gives false on cancel
    // and true on a plain timeout.
    return !cancelWake_.wait_for(lock, std::chrono::milliseconds(settings_.PauseMilliseconds),
                                 [this] { return cancelled_.load(); });
}

void TResolvingRun::Work() {
    while (!cancelled_) {
        // The atomic post-increment hands each index to one worker only, and a worker whose index
        // is past the end stops.
        const std::size_t index = next_++;
        if (index >= entries_.size())
            break;
        // The address never changes, so it is read without the lock; nothing else of the entry is.
        const TIPAddress address = entries_[index]->Address;
        std::string name;
        for (int attempt = 0; attempt < settings_.Tries && !cancelled_; ++attempt) {
            TLookupResult result;
            try {
                result =
                    LookupHostName(settings_.LookupPrefix, address, settings_.Network, settings_.Resolver);
            } catch (const std::exception&) {
                // A thrown lookup counts as an unfinished try and is tried again.
                result = {};
            }
            if (result.Finished) {
                name = std::move(result.Name);
                break;
            }
            if (!Pause())
                break;
        }
        // A worker cancelled here drops this entry's result, so the entry never reaches found_ and
        // Done stays false.
        if (cancelled_)
            break;
        std::lock_guard lock(mutex_);
        // When every try failed, the name pushed is empty.
        found_.push_back({index, std::move(name)});
    }
    --runningWorkers_;
}

std::vector<TResolvedOutcome> TResolvingRun::ApplyFinished(TDateTime today) {
    std::vector<Found> found;
    {
        std::lock_guard lock(mutex_);
        // The swap holds mutex_ only briefly, so workers can keep adding results while the entries
        // are written.
        found.swap(found_);
    }
    std::vector<TResolvedOutcome> outcomes;
    outcomes.reserve(found.size());
    std::lock_guard cacheLock(ResolvedDomainsLock);
    for (auto& [index, name] : found) {
        TResolvedDomainItem& entry = *entries_[index];
        if (IsUsableHostName(name))
            entry.SetHostName(std::move(name), today);
        else
            entry.SetHostName(entry.HostName().empty() ? std::string(UnknownHostName) : entry.HostName(),
                              today);
        // An entry with no usable new name keeps its old name and counts as a success, and an
        // entry that had no name gets UnknownHostName and counts as a failure.
        const bool successful = entry.HostName() != UnknownHostName;
        ++(successful ? successes_ : failures_);
        outcomes.push_back({&entry, successful});
    }
    applied_ += found.size();
    return outcomes;
}

} // namespace qfo
