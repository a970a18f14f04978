// The export's benchmark: loads one log as qfo-load does, then writes the HTML export of every report node
// (charts drawn off screen, as the program draws them) into a folder and prints, one key=value a line, the
// export's time and its split: computing the reports, the chart pictures (draw_seconds of them drawing, the
// rest saving them as PNG files), and writing the pages after the last report; then each node's time (its
// report and its picture). main_thread_cpu_seconds is the processor time of the thread that runs the export
// (the reports' counting workers come on top).
//
//   qfo-bench-export LOG [FOLDER]
//
// FOLDER (default $TMPDIR/qfo-bench-export) is emptied of an earlier export's files first.
#include "BenchWindow.h"
#include "DriverLoad.h"
#include "model/QuarryModel.h"
#include "platform/HugePageHeap.h"
#include "reports/AllReports.h"
#include "reports/Goals.h"
#include "reports/HtmlExport.h"
#include "reports/Report.h"
#include "reports/ReportRegistry.h"
#include "ui/widgets/ChartPicture.h"

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

using namespace qfo;
using TClock = std::chrono::steady_clock;

double SecondsBetween(TClock::time_point from, TClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The processor time of the calling thread: on a busy machine it shows what the wall time hides.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    qfo::RestartWithLargeHeap(argv);
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: qfo-bench-export LOG [FOLDER]\n";
        return 2;
    }
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::string folder = argc == 3 ? argv[2] : (temp / "qfo-bench-export").string();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    const std::string dataDir = (temp / "qfo-bench-export-data").string();
    bench::TDriverMessages messages("qfo-bench-export");
    if (!bench::PrepareDriverData(dataDir, messages) || messages.Warnings > 0)
        return 1;
    TQFOFile project;
    const bench::TDriverLoadResult load = bench::LoadInputs({argv[1]}, {}, project, messages);
    if (!CurrentModel)
        return 1;
    TGoalList goals;
    goals.Load("", &project);
    goals.EvaluateGoals(*CurrentModel);
    CurrentModel->Goals = &goals;

    TReportRegistry registry;
    RegisterAllReports(registry);
    bench::TBenchWindow window(registry);

    double chartSeconds = 0;
    double drawSeconds = 0;
    std::vector<TClock::time_point> steps;
    THtmlExportHooks hooks;
    hooks.WriteChart = [&chartSeconds, &drawSeconds](const TReport& report, const std::string& caption,
                                                     const std::string& fileName) {
        const TClock::time_point start = TClock::now();
        const QImage image = ChartPicture(report, caption);
        drawSeconds += SecondsBetween(start, TClock::now());
        const bool written = !image.isNull() && image.save(QString::fromStdString(fileName), "PNG");
        chartSeconds += SecondsBetween(start, TClock::now());
        return written;
    };
    hooks.Step = [&steps](int, int) {
        steps.push_back(TClock::now());
        return true;
    };
    hooks.AskDeleteOldReports = [](const std::string&) { return 1; };
    hooks.ContinueAfterError = [](const std::string& question) {
        std::cerr << "qfo-bench-export: " << question << "\n";
        return true;
    };

    const TClock::time_point start = TClock::now();
    const double startCpu = ThreadCpuSeconds();
    THtmlExport exporter(window, registry, CurrentModel.get(), nullptr, hooks);
    if (exporter.Run(folder, TParamList(), false) != TExportOutcome::Done)
        return 1;
    const TClock::time_point end = TClock::now();
    const double cpu = ThreadCpuSeconds() - startCpu;

    // Everything up to the last node's step is reports and pictures; the last node ("Bookmarks" without
    // bookmarks) opens nothing, so the time after its step is the writing of the pages.
    const std::vector<TReportTreeEntry> nodes = THtmlExport::ExportedNodes(nullptr);
    const double total = SecondsBetween(start, end);
    const double pages = SecondsBetween(steps.back(), end);
    std::cout << "lines=" << load.LinesRead << "\nload_seconds=" << load.Seconds << "\nnodes=" << nodes.size()
              << "\nexport_seconds=" << total << "\nreports_seconds=" << total - pages - chartSeconds
              << "\ncharts_seconds=" << chartSeconds << "\ndraw_seconds=" << drawSeconds
              << "\npages_seconds=" << pages << "\nmain_thread_cpu_seconds=" << cpu << "\n";
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        std::cout << "node_" << nodes[i].Index << "_seconds=" << SecondsBetween(steps[i], steps[i + 1])
                  << "\n";
    std::cout.flush();
    // Taking the model apart would only lengthen the run.
    std::_Exit(0);
}
