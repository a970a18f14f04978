// The window's benchmark: drives the main window off screen over one log and prints, one key=value a line,
// the time from opening to the Overview painted, the longest stretch the event loop was held during the
// load, each report node's time from its selection to its frame painted, each column sort of the hits list
// (the biggest list) and of Domains (the biggest table), each with the longest hold of the event loop within
// it (hold_ms on the same line), and last the longest hold of the event loop in each phase: loading (reading
// the lines), completing (the model after the last line), computing (the reports, the Overview of the
// opening among them) and sorting (the column sorts).
//
//   qfo-bench-window LOG
//
// The user folders are a fresh folder under the temporary folder and the cache of parsed logs is off, so
// every run reads the log cold, as qfo-load --no-cache does.
#include "DriverCommandLine.h"
#include "model/RegistryCenter.h"
#include "platform/HugePageHeap.h"
#include "reports/Report.h"
#include "reports/ReportIndex.h"
#include "reports/ReportManager.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportTree.h"
#include "ui/OffscreenProgram.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/services/ProgramData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace {

using namespace qfo;

// The main loop's heartbeat: the longest gap between two beats is the longest time the loop was held. A
// gap counts for the phase the loop was in at the beat that began it.
class THeartbeat {
public:
    explicit THeartbeat(std::function<std::string()> phase)
        : phase_(std::move(phase)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
        timer_.start();
    }
    // The gaps from here on count for the given phase; the time since the last beat counts for none.
    void EnterPhase(std::function<std::string()> phase) {
        phase_ = std::move(phase);
        lastPhase_ = phase_();
        last_.start();
    }
    qint64 LongestGapMs() const { return longest_; }
    // The longest gap since the last call (or the start).
    qint64 TakeLongestRecentGapMs() { return std::exchange(recent_, 0); }
    const std::map<std::string, qint64>& LongestGapsByPhase() const { return longestByPhase_; }

private:
    void Beat() {
        if (last_.isValid()) {
            const qint64 gap = last_.restart();
            longest_ = std::max(longest_, gap);
            recent_ = std::max(recent_, gap);
            qint64& ofPhase = longestByPhase_[lastPhase_];
            ofPhase = std::max(ofPhase, gap);
        } else {
            last_.start();
        }
        lastPhase_ = phase_();
    }

    std::function<std::string()> phase_;
    QTimer timer_;
    QElapsedTimer last_;
    std::string lastPhase_;
    qint64 longest_ = 0;
    qint64 recent_ = 0;
    std::map<std::string, qint64> longestByPhase_;
};

// The opening's phase as the status bar's progress shows it: the load's bar is captioned with the file read,
// the model's completion with its passes, a report with "Generating report...". The first steps of the
// completion, before its first pass shows, still count as loading.
class TOpeningPhase {
public:
    explicit TOpeningPhase(QWidget& window)
        : bar_(window.findChild<QProgressBar*>()) {}

    std::string operator()() {
        const QString caption = bar_ ? bar_->format() : QString();
        if (caption == "Generating report...")
            phase_ = "computing";
        else if (caption.startsWith("Reading"))
            readingShown_ = true;
        else if (phase_ == "loading" && readingShown_)
            phase_ = "completing";
        return phase_;
    }

private:
    QProgressBar* bar_;
    bool readingShown_ = false;
    std::string phase_ = "loading";
};

// Lets the window handle what the step left and paint itself.
void Paint(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

// Each column sort of the active report, as a click on the column's header asks for it.
void SortEachColumn(QWidget& window, TReportManager& manager, const std::string& list,
                    THeartbeat& heartbeat) {
    const int columns = manager.GetActiveReport()->ColumnCount();
    QElapsedTimer clock;
    for (int column = 0; column < columns; ++column) {
        clock.start();
        heartbeat.TakeLongestRecentGapMs();
        manager.SortActiveReport(column);
        Paint(window);
        std::cout << list << "_sort_column_" << column
                  << "_ms=" << static_cast<double>(clock.nsecsElapsed()) / 1e6
                  << " hold_ms=" << heartbeat.TakeLongestRecentGapMs() << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    qfo::RestartWithLargeHeap(argv);
    if (argc != 2) {
        std::cerr << "usage: qfo-bench-window LOG\n";
        return 2;
    }
    const std::filesystem::path log = std::filesystem::absolute(argv[1]);
    test::TOffscreenProgram program(bench::DriverTemporaryFolder() / "qfo-bench-window-home", argc, argv);
    const std::string project = (program.Home() / "bench.qfo").string();
    std::ofstream(project) << "LastDays=0\nLogFileFolder[0]=" << log.parent_path().string()
                           << "/\nLogFileWildcard[0]=" << log.filename().string() << "\nNumOfLogFileSets=1\n";
    // What the program had to say, such as why it could not start.
    const auto tellMessages = [&program] {
        for (const std::string& message : program.Prompter.Messages)
            std::cerr << "message: " << message << std::endl;
    };
    if (!program.Start()) {
        tellMessages();
        return 1;
    }
    TQuarryMain& window = program.Window();
    GetRegistryCenter().Values().SetValue("UseCache", false);

    const auto fixed = [](std::string phase) { return [phase] { return phase; }; };
    THeartbeat heartbeat(TOpeningPhase{window});
    QElapsedTimer clock;
    clock.start();
    window.OpenProjectFile(project, TOpenMode::Analyse);
    Paint(window);
    const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const qint64 longestHoldMs = heartbeat.LongestGapMs();
    tellMessages();
    std::cout << "open_to_overview_ms=" << openMs
              << "\nlongest_event_loop_hold_during_load_ms=" << longestHoldMs << std::endl;

    heartbeat.EnterPhase(fixed("computing"));
    for (const TReportNode& node : ReportNodes()) {
        if (!node.OpensReport() || !ProgramReports().Names(node.ReportType))
            continue;
        clock.restart();
        heartbeat.TakeLongestRecentGapMs();
        window.SelectReport(node.Index, false, false);
        Paint(window);
        std::cout << "node_" << node.Index << "_ms=" << static_cast<double>(clock.nsecsElapsed()) / 1e6
                  << " hold_ms=" << heartbeat.TakeLongestRecentGapMs() << std::endl;
    }

    for (const auto& [index, list] :
         {std::pair{HitsReportIndex, "hits"}, std::pair{DomainsReportIndex, "domains"}}) {
        heartbeat.EnterPhase(fixed("computing"));
        window.SelectReport(index, false, false);
        Paint(window);
        heartbeat.EnterPhase(fixed("sorting"));
        SortEachColumn(window, window.GetActiveReportManager(), list, heartbeat);
    }
    for (const auto& [name, gapMs] : heartbeat.LongestGapsByPhase())
        std::cout << "longest_hold_" << name << "_ms=" << gapMs << "\n";
    std::cout.flush();
    // Taking the model apart would only lengthen the run; the private folder, which holds the reference data
    // and the window's settings, would be left behind by the exit, run after run.
    std::error_code ignored;
    std::filesystem::remove_all(program.Home(), ignored);
    std::_Exit(0);
}
