// The window's benchmark: drives the main window off screen over one log and prints, one key=value a line,
// the time from opening to the Overview painted, the longest stretch the event loop was held during the
// load, each report node's time from its selection to its frame painted, and each column sort of the hits
// list (the biggest table).
//
//   qfo-bench-window LOG
//
// The user folders are a fresh folder under the temporary folder and the cache of parsed logs is off, so
// every run reads the log cold, as qfo-load --no-cache does.
#include "DriverCommandLine.h"
#include "model/RegistryCenter.h"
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
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace qfo;

// The main loop's heartbeat: the longest gap between two beats is the longest time the loop was held.
class THeartbeat {
public:
    THeartbeat() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (last_.isValid())
                longest_ = std::max(longest_, last_.restart());
            else
                last_.start();
        });
        timer_.start();
    }
    qint64 LongestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer last_;
    qint64 longest_ = 0;
};

// Lets the window handle what the step left and paint itself.
void Paint(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qfo-bench-window LOG\n";
        return 2;
    }
    const std::filesystem::path log = std::filesystem::absolute(argv[1]);
    test::TOffscreenProgram program(bench::DriverTemporaryFolder() / "qfo-bench-window-home", argc, argv);
    const std::string project = (program.Home() / "bench.qfo").string();
    std::ofstream(project) << "LastDays=0\nLogFileFolder[0]=" << log.parent_path().string()
                           << "/\nLogFileWildcard[0]=" << log.filename().string() << "\nNumOfLogFileSets=1\n";
    if (!program.Start())
        return 1;
    TQuarryMain& window = program.Window();
    GetRegistryCenter().Values().SetValue("UseCache", false);

    QElapsedTimer clock;
    double openMs = 0;
    qint64 longestHoldMs = 0;
    {
        THeartbeat heartbeat;
        clock.start();
        window.OpenProjectFile(project, TOpenMode::Analyse);
        Paint(window);
        openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longestHoldMs = heartbeat.LongestGapMs();
    }
    for (const std::string& message : program.Prompter.Messages)
        std::cerr << "message: " << message << std::endl;
    std::cout << "open_to_overview_ms=" << openMs
              << "\nlongest_event_loop_hold_during_load_ms=" << longestHoldMs << std::endl;

    for (const TReportNode& node : ReportNodes()) {
        if (!node.OpensReport() || !ProgramReports().Names(node.ReportType))
            continue;
        clock.restart();
        window.SelectReport(node.Index, false, false);
        Paint(window);
        std::cout << "node_" << node.Index << "_ms=" << static_cast<double>(clock.nsecsElapsed()) / 1e6
                  << std::endl;
    }

    window.SelectReport(HitsReportIndex, false, false);
    TReportManager& manager = window.GetActiveReportManager();
    const int columns = manager.GetActiveReport()->ColumnCount();
    for (int column = 0; column < columns; ++column) {
        clock.restart();
        manager.SortActiveReport(column);
        Paint(window);
        std::cout << "hits_sort_column_" << column
                  << "_ms=" << static_cast<double>(clock.nsecsElapsed()) / 1e6 << std::endl;
    }
    std::cout.flush();
    // Taking the model apart would only lengthen the run.
    std::_Exit(0);
}
