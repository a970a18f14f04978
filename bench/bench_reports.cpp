// Every report of the tree on the 2,000,000-line model, at the parameters of its tree node, and again with
// one drill-down applied: the selection filter of its top row as a drill-down writes it (for the sessions and
// hits lists, the sessions of the top row's host). Last, every node one after the other. Targets: each table
// report and the overview within 100 ms, each trend within 50 ms, the sessions and hits lists (rows ready to
// show) within 300 ms, all nodes within 2 s; a table report's rows at most 32 bytes each beyond the model
// (heap bytes the computed report holds, per row). cpu_ms_all_threads: the CPU time of all threads per
// computation. Sort_*: a sort of the hits, sessions and Domains rows by each column, descending (target: the
// hits list by any column in well under a second of CPU, Domains within 100 ms).
#include "BenchModel.h"
#include "BenchWindow.h"
#include "reports/AllReports.h"
#include "reports/LogItemsReport.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportTree.h"
#include "reports/SessionReport.h"
#include "reports/TableReport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <tuple>

namespace {

using namespace qfo;

TReportRegistry& Registry() {
    static TReportRegistry registry = [] {
        TReportRegistry made;
        RegisterAllReports(made);
        return made;
    }();
    return registry;
}

// The model, built once for all benchmarks of the run.
bool ModelReady() {
    static const bool ready = [] {
        bench::ReadReferenceData();
        const std::vector<TLogDataRec> records = bench::ParsedRecords();
        if (records.empty())
            return false;
        bench::BuildFromCopies(records);
        return true;
    }();
    return ready;
}

// User and system time of every thread of the process.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::unique_ptr<TReport> ComputeReport(TReportManager& manager, const TParamList& params) {
    std::unique_ptr<TReport> report = Registry().Create(params.Value("REPORTTYPE"), manager);
    report->SetParams(params, false);
    return report;
}

// The parameters of a drill-down from the report's top row; empty when the report offers none.
TParamList DrilledParams(const TReport& report) {
    if (report.RowCount() == 0)
        return {};
    if (const auto* table = dynamic_cast<const TTableReport*>(&report))
        return table->SelectionParams(0);
    if (const auto* sessions = dynamic_cast<const TSessionReport*>(&report))
        return sessions->SessionsFromParams(0, TSessionsFrom::Host, true);
    if (const auto* hits = dynamic_cast<const TLogItemsReport*>(&report))
        return hits->SessionsFromHostParams(0);
    TParamList params = report.Params;
    report.AddSelectionFilter(0, params);
    return params == report.Params ? TParamList() : params;
}

void ComputeNode(benchmark::State& state, int index, bool drilled) {
    if (!ModelReady()) {
        state.SkipWithError("no log lines found");
        return;
    }
    bench::TBenchWindow window(Registry());
    TReportManager manager(window, Registry(), CurrentModel.get());
    TParamList params = ReportNodeParams(index);
    if (drilled) {
        params = DrilledParams(*ComputeReport(manager, params));
        if (params.Lines().empty()) {
            state.SkipWithError("no row to drill into");
            return;
        }
    }
    int rows = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto report = ComputeReport(manager, params);
        rows = report->RowCount();
    }
    state.counters["cpu_ms_all_threads"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
    const std::size_t before = bench::HeapInUse();
    const auto kept = ComputeReport(manager, params);
    const std::size_t after = bench::HeapInUse();
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] =
        rows > 0 ? static_cast<double>(after - before) / static_cast<double>(rows) : 0;
}

// The row order of a sort by each column of the biggest lists, the report computed beforehand: by the rows'
// sort keys (what the list does), and once by the pairwise CompareRows as the reference the keys replaced.
constexpr int DomainsNodeIndex = 31;

void SortColumn(benchmark::State& state, int index, int column, bool byCompare) {
    if (!ModelReady()) {
        state.SkipWithError("no log lines found");
        return;
    }
    bench::TBenchWindow window(Registry());
    TReportManager manager(window, Registry(), CurrentModel.get());
    const auto report = ComputeReport(manager, ReportNodeParams(index));
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!byCompare) {
            benchmark::DoNotOptimize(SortedRowOrder(*report, column, -1));
            continue;
        }
        std::vector<int> order(static_cast<std::size_t>(report->RowCount()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return report->CompareRows(a, b, column) > 0; });
        benchmark::DoNotOptimize(order);
    }
    state.counters["cpu_ms_all_threads"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
    state.counters["rows"] = report->RowCount();
}

// Every node whose report type is built in, one after the other, as a user clicking down the tree.
void AllNodes(benchmark::State& state) {
    if (!ModelReady()) {
        state.SkipWithError("no log lines found");
        return;
    }
    bench::TBenchWindow window(Registry());
    TReportManager manager(window, Registry(), CurrentModel.get());
    int reports = 0;
    for (auto _ : state) {
        reports = 0;
        for (const TReportNode& node : ReportNodes())
            if (node.OpensReport() && Registry().Names(node.ReportType)) {
                const auto report = ComputeReport(manager, ReportNodeParams(node.Index));
                benchmark::DoNotOptimize(report->RowCount());
                ++reports;
            }
    }
    state.counters["reports"] = reports;
}

// What every report pays before it counts: its four standard pages read and write the parameters (the date
// page finds the model's first and last day on each).
void PagesOnly(benchmark::State& state) {
    if (!ModelReady()) {
        state.SkipWithError("no log lines found");
        return;
    }
    TParamList params = ReportNodeParams(0);
    const auto pages = MakeStandardParameterFrame();
    pages->SetModel(CurrentModel.get());
    for (auto _ : state) {
        pages->LoadParams(params);
        pages->SaveParams(params);
    }
}

// A benchmark name from the node: its index and caption without blanks and slashes.
std::string NodeName(const TReportNode& node) {
    std::string name = (node.Index < 10 ? "0" : "") + std::to_string(node.Index) + "_";
    for (char c : node.Caption)
        if (c != ' ' && c != '/' && c != '(' && c != ')')
            name += c;
    return name;
}

const int registered = [] {
    for (const TReportNode& node : ReportNodes()) {
        if (!node.OpensReport() || !Registry().Names(node.ReportType))
            continue;
        const int index = node.Index;
        benchmark::RegisterBenchmark(NodeName(node).c_str(), [index](benchmark::State& state) {
            ComputeNode(state, index, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((NodeName(node) + "_drilled").c_str(), [index](benchmark::State& state) {
            ComputeNode(state, index, true);
        })->Unit(benchmark::kMillisecond);
    }
    for (const auto& [node, name, columns] :
         {std::tuple{HitsReportIndex, "Hits", 8}, std::tuple{SessionsReportIndex, "Sessions", 8},
          std::tuple{DomainsNodeIndex, "Domains", 6}})
        for (int column = 0; column < columns; ++column) {
            // clang 14 cannot capture a structured binding in a lambda.
            const int index = node;
            const std::string stem = std::string("Sort_") + name + "_column_" + std::to_string(column);
            benchmark::RegisterBenchmark(stem.c_str(), [index, column](benchmark::State& state) {
                SortColumn(state, index, column, false);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(
                (stem + "_by_compare").c_str(),
                [index, column](benchmark::State& state) { SortColumn(state, index, column, true); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    benchmark::RegisterBenchmark("PagesOnly", PagesOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AllNodes", AllNodes)->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
