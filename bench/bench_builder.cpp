// A realistic load through the builder: the real combined log, parsed once, replayed 200 times with shifted
// client addresses and dates (so clients and sessions grow as in a long log) to 2,000,000 records, then the
// model is finished. Targets: under 1 second for building hits and sessions, at most 160 bytes per hit for
// the whole model (heap bytes in use after the first model of the process is finished, less those in use
// before it was begun).
#include "BenchModel.h"

#include <benchmark/benchmark.h>

namespace {

using qfo::bench::BuildFromCopies;
using qfo::bench::HeapInUse;
using qfo::bench::PrepareRecords;

void BuildModel(benchmark::State& state) {
    const std::vector<qfo::TLogDataRec> originals = PrepareRecords(state);
    if (originals.empty())
        return;
    std::int64_t hits = 0;
    double bytesPerHit = 0;
    double finishSeconds = 0; // of all iterations: sessions, robot verdicts and the rest of finishing
    // Measured on the first model of the process, against the heap before any model existed: later models
    // would find the item handle tables, which only grow, already there.
    const std::size_t before = HeapInUse();
    for (auto _ : state) {
        state.PauseTiming();
        qfo::CurrentModel.reset();
        state.ResumeTiming();
        finishSeconds += BuildFromCopies(originals);
        hits = qfo::CurrentModel->Hits->Count();
        if (bytesPerHit == 0) {
            state.PauseTiming();
            bytesPerHit = static_cast<double>(HeapInUse() - before) / static_cast<double>(hits);
            state.ResumeTiming();
        }
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["bytes_per_hit"] = bytesPerHit;
    state.counters["finish_ms"] = finishSeconds * 1000 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * hits);
}
BENCHMARK(BuildModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The robot verdicts of the same model decided again from scratch, as a change of the spider lists does.
// Target: under 80 ms.
void DecideRobotVerdicts(benchmark::State& state) {
    const std::vector<qfo::TLogDataRec> records = PrepareRecords(state);
    if (records.empty())
        return;
    qfo::CurrentModel.reset();
    BuildFromCopies(records);
    for (auto _ : state) {
        state.PauseTiming();
        qfo::CurrentModel->ResetRobotStates();
        state.ResumeTiming();
        qfo::CurrentModel->DecideRobotStates();
    }
}
BENCHMARK(DecideRobotVerdicts)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
