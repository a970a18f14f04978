// Grouping the lines of a site whose visitors come back rarely into both session sets, as finishing a load
// does: 2,000,000 lines of 50,000 clients over 30 days in reading order, three robots making 30 % of them
// without a pause and the other visitors mostly one request a visit. Wall time, since the grouping runs on
// the shared workers.
#include "loading/building/SessionGrouping.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

std::vector<qfo::TSessionSeed> SparseVisitSeeds() {
    constexpr std::size_t Lines = 2'000'000;
    constexpr std::uint32_t Clients = 50'000;
    constexpr std::uint32_t Robots = 3;
    constexpr std::int64_t Span = std::int64_t{30} * 24 * 60 * 60 * 1000;
    std::mt19937 random(23);
    std::uniform_int_distribution<std::uint32_t> whose(Robots, Clients - 1);
    std::uniform_int_distribution<int> share(0, 99);
    std::vector<qfo::TSessionSeed> seeds(Lines);
    for (std::size_t i = 0; i < Lines; ++i) {
        qfo::TSessionSeed& seed = seeds[i];
        seed = {};
        seed.Millis = static_cast<std::int64_t>(i) * Span / static_cast<std::int64_t>(Lines);
        seed.Client = share(random) < 30 ? static_cast<std::uint32_t>(i % Robots) : whose(random);
    }
    return seeds;
}

void GroupSparseVisitSeeds(benchmark::State& state) {
    const std::vector<qfo::TSessionSeed> seeds = SparseVisitSeeds();
    const qfo::TSessionGrouping rules;
    std::size_t sessions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qfo::TLargeVector<qfo::TSessionSeed> copy(seeds.begin(), seeds.end());
        state.ResumeTiming();
        const qfo::TSessionSets sets = qfo::GroupSessions(std::move(copy), rules);
        sessions = sets.Timed.Groups.size();
    }
    state.counters["timed_sessions"] = static_cast<double>(sessions);
}
BENCHMARK(GroupSparseVisitSeeds)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

} // namespace
