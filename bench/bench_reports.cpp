// Every report of the tree on the 2,000,000-line model, at the parameters of its tree node, and each table
// report again with the selection filter of its top row, as a drill-down writes it. Targets: each table
// report within 100 ms, and its rows at most 32 bytes each beyond the model (heap bytes the computed report
// holds, per row).
#include "BenchModel.h"
#include "BenchWindow.h"
#include "reports/FileReport.h"
#include "reports/PathReport.h"
#include "reports/QueryReport.h"
#include "reports/RefererReports.h"
#include "reports/ReportRegistry.h"
#include "reports/StatusReport.h"
#include "reports/VisitorReports.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qfo;

// A report-tree node: its index and the parameters it opens with.
struct TNode {
    const char* Name;
    const char* Params;
};

const TNode Nodes[] = {
    {"13_Queries", "REPORTTYPE=Queries\nVALUE=Queries\nREPORTINDEX=13\nSORT=1\nSORTDIR=-1"},
    {"14_QueryParts", "REPORTTYPE=Queries\nVALUE=Query Parts\nREPORTINDEX=14\nSORT=1\nSORTDIR=-1"},
    {"16_ReferrerPages", "REPORTTYPE=Referers\nVALUE=Referers\nREPORTINDEX=16\nSORT=1\nSORTDIR=-1"},
    {"17_ReferrerGroups",
     "REPORTTYPE=RefererGroups\nVALUE=Referer Groups\nREPORTINDEX=17\nSORT=1\nSORTDIR=-1"},
    {"18_SearchEngines",
     "REPORTTYPE=RefererGroups\nVALUE=Search Engines\nREPORTINDEX=18\nSORT=1\nSORTDIR=-1"},
    {"19_SearchPhrases",
     "REPORTTYPE=SearchEnginePhrasesReport\nVALUE=Search Engine Phrases\nREPORTINDEX=19\nSORT=2\nSORTDIR=-1"},
    {"20_SearchWords",
     "REPORTTYPE=SearchEngineWordsReport\nVALUE=Search Engine Words\nREPORTINDEX=20\nSORT=1\nSORTDIR=-1"},
    {"07_AllFiles", "REPORTTYPE=Files\nVALUE=All files\nREPORTINDEX=7\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"08_Pages", "REPORTTYPE=Files\nVALUE=Pages\nREPORTINDEX=8\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"09_Files", "REPORTTYPE=Files\nVALUE=Files\nREPORTINDEX=9\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"10_Images", "REPORTTYPE=Files\nVALUE=Images\nREPORTINDEX=10\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"11_FileTypes", "REPORTTYPE=Files\nVALUE=File types\nREPORTINDEX=11\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"12_Directories", "REPORTTYPE=Files\nVALUE=Directories\nREPORTINDEX=12\nSORT=1\nSORTDIR=-1\nHITLEVEL=0"},
    {"22_EntryPages",
     "REPORTTYPE=Paths\nVALUE=Entry pages\nREPORTINDEX=22\nSORT=1\nSORTDIR=-1\nPATHINDEX=1\nPATHCOUNT=1"},
    {"23_ExitPages",
     "REPORTTYPE=Paths\nVALUE=Exit pages\nREPORTINDEX=23\nSORT=1\nSORTDIR=-1\nPATHINDEX=2\nPATHCOUNT=1"},
    {"24_Paths",
     "REPORTTYPE=Paths\nVALUE=Paths\nREPORTINDEX=24\nSORT=1\nSORTDIR=-1\nPATHINDEX=0\nPATHCOUNT=1"},
    {"25_TimeSpent", "REPORTTYPE=TimeSpent\nVALUE=TimeSpent\nREPORTINDEX=25\nSORT=1\nSORTDIR=-1"},
    {"27_Countries", "REPORTTYPE=LocationReport\nVALUE=Countries\nREPORTINDEX=27\nSORT=1\nSORTDIR=-1"},
    {"28_Regions", "REPORTTYPE=LocationReport\nVALUE=Regions\nREPORTINDEX=28\nSORT=1\nSORTDIR=-1"},
    {"29_Cities", "REPORTTYPE=LocationReport\nVALUE=Cities\nREPORTINDEX=29\nSORT=1\nSORTDIR=-1"},
    {"30_CookieIDs", "REPORTTYPE=CookieIDs\nVALUE=CookieIDs\nREPORTINDEX=30\nSORT=1\nSORTDIR=-1"},
    {"31_Domains", "REPORTTYPE=Domains\nVALUE=Domains\nREPORTINDEX=31\nSORT=2\nSORTDIR=-1"},
    {"32_OperatingSystems",
     "REPORTTYPE=UserAgentReport\nVALUE=Operating Systems\nREPORTINDEX=32\nSORT=1\nSORTDIR=-1"},
    {"33_Browsers", "REPORTTYPE=UserAgentReport\nVALUE=Browsers\nREPORTINDEX=33\nSORT=1\nSORTDIR=-1"},
    {"34_Resolutions", "REPORTTYPE=Resolutions\nVALUE=Resolutions\nREPORTINDEX=34\nSORT=1\nSORTDIR=-1"},
    {"35_Users", "REPORTTYPE=Users\nVALUE=Users\nREPORTINDEX=35\nSORT=1\nSORTDIR=-1"},
    {"37_Statuses", "REPORTTYPE=Statuses\nVALUE=Statuses\nREPORTINDEX=37\nSORT=2\nSORTDIR=-1"},
    {"38_PageNotFound",
     "REPORTTYPE=Files\nVALUE=All files\nREPORTINDEX=38\nSORT=1\nSORTDIR=-1\nVISITEDSTATUS=404\nHITLEVEL=1"},
    {"42_RawUserAgents", "REPORTTYPE=RawUserAgents\nVALUE=RawUserAgents\nREPORTINDEX=42\nSORT=1\nSORTDIR=-1"},
};

TReportRegistry& Registry() {
    static TReportRegistry registry = [] {
        TReportRegistry made;
        RegisterQueryReport(made);
        RegisterRefererReports(made);
        RegisterFileReport(made);
        RegisterStatusReport(made);
        RegisterVisitorReports(made);
        RegisterPathReport(made);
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

std::unique_ptr<TReport> ComputeReport(TReportManager& manager, const TParamList& params) {
    std::unique_ptr<TReport> report = Registry().Create(params.Value("REPORTTYPE"), manager);
    report->SetParams(params, false);
    return report;
}

void ComputeNode(benchmark::State& state, const TNode& node, bool drilled) {
    if (!ModelReady()) {
        state.SkipWithError("no log lines found");
        return;
    }
    bench::TBenchWindow window(Registry());
    TReportManager manager(window, Registry());
    TParamList params = TParamList::FromText(node.Params);
    if (drilled) {
        const auto top = ComputeReport(manager, params);
        const auto* table = dynamic_cast<const TTableReport*>(top.get());
        if (!table || table->RowCount() == 0) {
            state.SkipWithError("no row to drill into");
            return;
        }
        params = table->SelectionParams(0);
    }
    int rows = 0;
    for (auto _ : state) {
        const auto report = ComputeReport(manager, params);
        rows = report->RowCount();
    }
    const std::size_t before = bench::HeapInUse();
    const auto kept = ComputeReport(manager, params);
    const std::size_t after = bench::HeapInUse();
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] =
        rows > 0 ? static_cast<double>(after - before) / static_cast<double>(rows) : 0;
}

const int registered = [] {
    for (const TNode& node : Nodes) {
        benchmark::RegisterBenchmark(node.Name, [&node](benchmark::State& state) {
            ComputeNode(state, node, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(node.Name) + "_drilled").c_str(),
                                     [&node](benchmark::State& state) { ComputeNode(state, node, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace
