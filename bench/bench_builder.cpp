// A realistic load through the builder: the real combined log, parsed once, replayed 200 times with shifted
// client addresses and dates (so clients and sessions grow as in a long log) to 2,000,000 records, then the
// model is finished. Targets: under 1 second for building hits and sessions, at most 160 bytes per hit for
// the whole model (heap bytes in use after the first model of the process is finished, less those in use
// before it was begun).
#include "loading/BuilderFromLogFile.h"
#include "model/FreeAndNilThread.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/IDList.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Copies = 200;
constexpr double DaysPerCopy = 4; // the log covers four days

std::vector<qfo::TLogDataRec> ParsedRecords() {
    std::ifstream in(QFO_SHARED_DATA "/real-logs/elastic/apache_logs", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    qfo::TLogParserOptions options;
    options.IndexFile = "index.html";
    qfo::TLogLineParser parser(options);
    parser.Format = qfo::TLogLineParser::FormatApache;
    std::vector<qfo::TLogDataRec> records;
    for (std::string line; std::getline(text, line);)
        if (parser.ParseLine(line) == qfo::TParseResult::Parsed)
            records.push_back(parser.LogData);
    return records;
}

// Bytes of live heap blocks, also those big enough to be mapped on their own.
std::size_t HeapInUse() {
    qfo::WaitForBackgroundFreeing();
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// The settings and reference data a running program has read at start-up (without a settings file every
// setting takes its default, which makes stems pages, files and images).
void ReadReferenceData() {
    qfo::GetRegistryCenter().LoadValues();
    qfo::OSPatternList.LoadFromFile(QFO_SOURCE_DATA "/OS.dat");
    qfo::BrowserPatternList.LoadFromFile(QFO_SOURCE_DATA "/UserAgent.dat");
    qfo::SpiderAgentList.LoadFromFile(QFO_SOURCE_DATA "/SpiderList.dat");
    qfo::SpiderDomainList.LoadFromFile(QFO_SOURCE_DATA "/SpiderDomains.dat");
}

// The copies of the records through a builder into the current model; the seconds finishing took. Each
// copy is one batch, as the loader hands over its runs of lines. The builder reads a batch until the flush
// after next, so copies alternate between two sets of records.
double BuildFromCopies(const std::vector<qfo::TLogDataRec>& originals) {
    qfo::TBuilderFromLogFile builder(qfo::TLogParserOptions{}, nullptr, nullptr,
                                     QFO_SOURCE_DATA "/SearchEngines.dat");
    std::vector<qfo::TLogDataRec> batches[2] = {originals, originals};
    for (int copy = 0; copy < Copies; ++copy) {
        std::vector<qfo::TLogDataRec>& records = batches[copy % 2];
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].ClientIP.SetIPv4(originals[i].ClientIP.Low32() +
                                        static_cast<std::uint32_t>(copy) * 7919u);
            records[i].Time = originals[i].Time + copy * DaysPerCopy;
        }
        builder.AddParsedHits(records);
        builder.FlushHits();
    }
    const auto loaded = std::chrono::steady_clock::now();
    builder.Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - loaded).count();
}

// The reference data and the records of the real log; none, with the benchmark skipped, without the log.
std::vector<qfo::TLogDataRec> PrepareRecords(benchmark::State& state) {
    ReadReferenceData();
    std::vector<qfo::TLogDataRec> records = ParsedRecords();
    if (records.empty())
        state.SkipWithError("no log lines found");
    return records;
}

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
