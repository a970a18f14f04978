// The report filters and the goals on the 2,000,000-hit model. Targets: a pass of the filter chain over the
// current session set in at most 30 ms, with every page at its default and with one active term on each
// page, for both session sets; the goals evaluated for every session of both sets, five goals, in at most
// 100 ms. The CPU column is the time of all threads together.
#include "BenchModel.h"
#include "model/SessionList.h"
#include "reports/Goals.h"
#include "reports/ParameterFrames.h"

#include <benchmark/benchmark.h>

namespace {

// Built once for all benchmarks of the program; false when the log is missing.
bool EnsureModel(benchmark::State& state) {
    static bool built = false;
    if (!built) {
        const std::vector<qfo::TLogDataRec> records = qfo::bench::PrepareRecords(state);
        if (records.empty())
            return false;
        qfo::bench::BuildFromCopies(records);
        built = true;
    }
    return true;
}

// A term on each page that most sessions pass, so that every page runs for nearly every session: an hour
// window, stems outside one folder, referrers other than the direct one, sessions of at least one byte.
constexpr const char* OneTermEach = "FROMHOUR=1\r\nTOHOUR=24\r\n"
                                    "VISITEDFILE=-/projects/*\r\n"
                                    "REFERER=-\"[ Direct ]\"\r\n"
                                    "VISITORBANDWIDTH=0.001";

void FilterSessions(benchmark::State& state) {
    if (!EnsureModel(state))
        return;
    qfo::TQuarryModel& model = *qfo::CurrentModel;
    model.Sessions = state.range(0) == 0 ? model.TimedSessions.get() : model.ClientSessions.get();
    auto frame = qfo::MakeStandardParameterFrame();
    qfo::TParamList params = qfo::TParamList::FromText(state.range(1) ? OneTermEach : "");
    frame->LoadParams(params);
    frame->SaveParams(params);
    std::size_t passed = 0;
    for (auto _ : state)
        passed = frame->FilterModelSessions().size();
    state.counters["sessions"] = static_cast<double>(model.Sessions->Count());
    state.counters["passed"] = static_cast<double>(passed);
    model.Sessions = model.TimedSessions.get();
}
BENCHMARK(FilterSessions)
    ->ArgNames({"client_set", "one_term_each"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void EvaluateFiveGoals(benchmark::State& state) {
    if (!EnsureModel(state))
        return;
    qfo::TGoalList goals;
    for (const char* definition :
         {"VISITEDFILE=/blog/*", "VISITEDFILE=+*.png +/presentations/*", "VISITEDSTATUS=404",
          "TIMESPENTFROM=60\r\nTIMESPENTTO=180", "VISITEDFILE=*.css\r\nSAMEHIT=1\r\nVISITEDSTATUS=304"})
        goals.Add(std::make_unique<qfo::TGoalItem>(goals.GetNewGoalName(), definition));
    for (auto _ : state)
        goals.EvaluateGoals(*qfo::CurrentModel);
    state.counters["sessions"] = static_cast<double>(qfo::CurrentModel->TimedSessions->Count() +
                                                     qfo::CurrentModel->ClientSessions->Count());
}
BENCHMARK(EvaluateFiveGoals)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
