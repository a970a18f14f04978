// Writes a picture of the main window for every report node of the tree and of the dialogs, off screen, and
// the project exported as a web site into OUTDIR/site:
//
//   qfo-screens OUTDIR [PROJECT]
//
// The window opens the project (by default the sample project) in data folders of its own under the
// temporary folder, so the user's settings stay untouched. Pictures are named by node number and caption.
#include "loading/ParseErrorList.h"
#include "model/QFOFile.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "ui/ExportForm.h"
#include "ui/OffscreenProgram.h"
#include "ui/ParseProblemsWindow.h"
#include "ui/PrintForm.h"
#include "ui/QuarryMain.h"
#include "ui/ReportChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using namespace qfo;

int Save(QWidget& widget, const std::filesystem::path& file) {
    if (widget.grab().save(QString::fromStdString(file.string())))
        return 1;
    std::cerr << "cannot write " << file << "\n";
    return 0;
}

// A few typical parse problems for the picture of their window.
TParseErrorList SampleParseProblems() {
    TParseErrorList problems;
    problems.AddError("Invalid date/time field",
                      "10.0.0.1 - - [31/Foo/2026:10:00:00 +0000] \"GET / HTTP/1.1\" 200 512");
    problems.AddError("Too few fields", "GET /index.html");
    problems.AddError("Not a log line", "<html><head><title>Index</title></head>");
    return problems;
}

std::string PictureName(int index, std::string_view caption) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index) + "-";
    for (char c : caption)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + ".png";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: qfo-screens OUTDIR [PROJECT]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    test::TOffscreenProgram program("qfo-screens-home", argc, argv);
    if (!program.Start())
        return 1;
    TQuarryMain& window = program.Window();
    QStringList arguments;
    if (argc == 3)
        arguments << QString::fromLocal8Bit(argv[2]);
    window.StartUp(arguments);

    int written = 0;
    for (const TReportNode& node : ReportNodes()) {
        if (!node.OpensReport())
            continue;
        window.SelectReport(node.Index, false, false);
        QApplication::processEvents();
        const TReport* shown = window.GetActiveReportManager().GetActiveReport();
        if (!shown || shown->GetReportIndex() != node.Index) {
            std::cerr << "node " << node.Index << ": no report of type " << node.ReportType << "\n";
            continue;
        }
        const std::filesystem::path file = out / PictureName(node.Index, node.Caption);
        written += Save(window, file);
        // A report with a chart is shown a second time as its chart.
        auto* chart = window.findChild<QToolButton*>("btnChart");
        if (chart && chart->isVisible()) {
            chart->click();
            QApplication::processEvents();
            written += Save(window, out / PictureName(node.Index, std::string(node.Caption) + " chart"));
            window.findChild<QToolButton*>("btnList")->click();
        }
    }
    // The report chooser that the report's name button opens.
    if (auto* name = window.findChild<QToolButton*>("NameButton")) {
        name->click();
        QApplication::processEvents();
        if (auto* chooser = window.findChild<TReportChooser*>())
            written += Save(*chooser, out / "report-chooser.png");
    }
    const TParseErrorList problems = SampleParseProblems();
    TParseProblemsWindow problemsWindow(problems, [](const std::string&) {});
    problemsWindow.show();
    QApplication::processEvents();
    written += Save(problemsWindow, out / "parse-problems.png");
    // The export dialog, then the export itself into a fresh folder.
    TExportForm exportForm(window, program.Services(), ProgramReports());
    const std::filesystem::path site = out / "site";
    std::filesystem::remove_all(site);
    exportForm.Folder()->setEditText(QString::fromStdString(site.string()));
    exportForm.show();
    QApplication::processEvents();
    written += Save(exportForm, out / "export.png");
    exportForm.RunExport();
    if (!std::filesystem::exists(site / "report.html"))
        std::cerr << "no site in " << site << "\n";
    // The print dialog and the preview of the report on show.
    window.SelectReport(8, false, false);
    TPrintForm printForm(window, program.Services());
    printForm.show();
    QApplication::processEvents();
    written += Save(printForm, out / "print.png");
    const auto preview = printForm.CreatePreview();
    preview->resize(900, 700);
    preview->show();
    QApplication::processEvents();
    written += Save(*preview, out / "print-preview.png");
    preview->hide();
    for (const std::string& message : program.Prompter.Messages)
        std::cerr << "message: " << message << "\n";
    std::cout << written << " pictures in " << out.string() << "\n";
    ProjectModified = false;
    window.close();
    return written > 0 ? 0 : 1;
}
