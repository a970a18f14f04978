// Sorting the time-out sessions of a site whose visitors come back rarely into report order, as finishing a
// load does: 966,000 sessions of 50,000 clients over 30 days, each client's sessions together and in time
// order, as the builder leaves them. Wall time, since the sort runs on the shared workers.
#include "model/SessionList.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<qfo::TSessionSortKey> SparseVisitSessions() {
    constexpr std::uint32_t Sessions = 966000;
    constexpr std::uint32_t Clients = 50000;
    constexpr double FirstDay = 42000; // a date in 2014
    constexpr double Days = 30;
    std::mt19937 random(17);
    std::vector<std::uint32_t> rankOfClient(Clients);
    std::iota(rankOfClient.begin(), rankOfClient.end(), 0u);
    std::shuffle(rankOfClient.begin(), rankOfClient.end(), random);
    std::uniform_real_distribution<double> when(FirstDay, FirstDay + Days);
    std::uniform_int_distribution<std::uint32_t> whose(0, Clients - 1);
    std::vector<std::pair<std::uint32_t, double>> sessions(Sessions); // client and start
    for (auto& session : sessions)
        session = {whose(random), when(random)};
    std::sort(sessions.begin(), sessions.end());
    std::vector<qfo::TSessionSortKey> keys(Sessions);
    for (std::uint32_t i = 0; i < Sessions; ++i)
        keys[i] = {sessions[i].second, rankOfClient[sessions[i].first], i};
    return keys;
}

void SortSparseVisitSessions(benchmark::State& state) {
    const std::vector<qfo::TSessionSortKey> keys = SparseVisitSessions();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<qfo::TSessionSortKey> copy = keys;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qfo::TSessionList::SortedOrder(copy));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(SortSparseVisitSessions)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

} // namespace
