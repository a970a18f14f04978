// Writes a picture of the main window for every report node of the tree, of the home screen, the splash,
// every dialog, and of the main window, an open menu, a hovered toolbar button and the small windows in
// every theme, off screen, and the project exported as a web site into OUTDIR/site (the usage text below
// tells the command line).
#include "DriverCommandLine.h"
#include "loading/parsing/ParseErrorList.h"
#include "model/BookmarkList.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/ResolvedDomainList.h"
#include "model/SearchEngine.h"
#include "model/Session.h"
#include "platform/DataFolders.h"
#include "qfo_screens_dialogs.h"
#include "reports/OverviewReport.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "reports/SessionReport.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeSwitcher.h"
#include "ui/OffscreenProgram.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/AddFileFilterDialog.h"
#include "ui/dialogs/ErrorWindow.h"
#include "ui/dialogs/ParseProblemsWindow.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportChooser.h"
#include "ui/mainwindow/Splash.h"
#include "ui/mainwindow/StatusProgress.h"
#include "ui/mainwindow/TutorialBalloon.h"
#include "ui/output/ExportForm.h"
#include "ui/output/PrintForm.h"
#include "ui/parameters/ParameterFrameWidget.h"
#include "ui/resolving/ResolvingForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using namespace qfo;

const bench::TDriverSyntax Syntax{
    "qfo-screens",
    "usage: qfo-screens OUTDIR [PROJECT]\n"
    "Writes pictures of the window, off screen, into OUTDIR (made when missing): every report node of the\n"
    "tree, named by node number and caption, the home screen, the splash, every dialog, and the window, an\n"
    "open menu (also with an item highlighted), a hovered toolbar button, the parameter pages and the small\n"
    "windows in every theme; the project (default: the sample project) exported as a web site goes into\n"
    "OUTDIR/site. The window runs in data folders of its own, in a private folder under the temporary\n"
    "folder (TMPDIR) that is removed at the end, so the user's settings stay untouched.\n"
    "\n"
    "  -h, --help  prints this text\n"
    "\n"
    "Exits with 1 when no picture was written or the temporary folder or the reference data cannot be used,\n"
    "2 on a wrong command line.\n",
    {},
    1,
    2};

int Save(const QPixmap& picture, const std::filesystem::path& file) {
    if (picture.save(QString::fromStdString(file.string())))
        return 1;
    std::cerr << "cannot write " << file << "\n";
    return 0;
}

int Save(QWidget& widget, const std::filesystem::path& file) {
    return Save(widget.grab(), file);
}

// The window with a menu of its menu bar open over it, optionally with its first enabled picture item
// highlighted.
QPixmap WithMenuOpen(QMainWindow& window, const QString& title, bool highlightPicture = false) {
    QMenu* menu = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text().compare(title, ::Qt::CaseInsensitive) == 0)
            menu = action->menu();
    if (!menu)
        return window.grab();
    const QPoint at = window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft();
    menu->popup(window.menuBar()->mapToGlobal(at));
    for (QAction* action : menu->actions())
        if (highlightPicture && !menu->activeAction() && action->isEnabled() && !action->icon().isNull() &&
            action->isIconVisibleInMenu())
            menu->setActiveAction(action);
    QApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    return picture;
}

// The window with the pointer over the first enabled picture button of its toolbar.
QPixmap WithPointerOverToolButton(QMainWindow& window) {
    QToolButton* target = nullptr;
    for (auto* button : window.findChildren<QToolButton*>())
        if (!target && qobject_cast<QToolBar*>(button->parentWidget()) && button->isVisible() &&
            button->isEnabled() && !button->icon().isNull())
            target = button;
    if (!target)
        return window.grab();
    target->setAttribute(::Qt::WA_UnderMouse, true);
    const QPointF at(4, 4);
    QHoverEvent enter(QEvent::HoverEnter, at, target->mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(target, &enter);
    QPixmap picture = window.grab();
    target->setAttribute(::Qt::WA_UnderMouse, false);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
    QApplication::sendEvent(target, &leave);
    return picture;
}

// An error report of a typical crash, for the picture of the error window.
TErrorReport SampleErrorReport() {
    return {"Access violation at address 0000000000000010",
            "Error: Access violation at address 0000000000000010\nType: std::runtime_error\n",
            {},
            {},
            false};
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

// A dialog made afresh for every theme, and the name its pictures end in.
struct TThemedDialog {
    const char* Name;
    std::function<std::unique_ptr<QDialog>()> Make;
};

// The main window, an open menu (also with a picture item highlighted), the pointer over a toolbar button,
// the parameter pages of the report shown, the about window, the error window, the parameter window and the
// dialogs in every theme.
int ThemePictures(QMainWindow& window, TThemeSwitcher& themes, TShell& shell,
                  const std::vector<TThemedDialog>& dialogs, const std::filesystem::path& out) {
    int written = 0;
    for (auto* pages : window.findChildren<TParameterFrameWidget*>())
        for (int page = 0; pages->isVisible() && page < 2; ++page)
            pages->SetPageOpened(page, true);
    for (const QString& theme : ThemeNames()) {
        themes.SetTheme(theme);
        QApplication::processEvents();
        std::string stem = "theme-" + theme.toStdString();
        std::replace(stem.begin(), stem.end(), ' ', '_');
        written += Save(window, out / (stem + "-main.png"));
        written += Save(WithMenuOpen(window, "&View"), out / (stem + "-menu.png"));
        written += Save(WithMenuOpen(window, "&File", true), out / (stem + "-menu-highlight.png"));
        written += Save(WithPointerOverToolButton(window), out / (stem + "-toolbar-hover.png"));
        TAboutWindow about(&window, shell);
        about.setAttribute(::Qt::WA_DeleteOnClose, false);
        about.show();
        themes.Updater().ApplyTheme(&about);
        QApplication::processEvents();
        written += Save(about, out / (stem + "-about.png"));
        about.close();
        for (auto* pages : window.findChildren<TParameterFrameWidget*>())
            if (pages->isVisible())
                written += Save(*pages->widget(), out / (stem + "-parameter-pages.png"));
        TfrmErrorWindow error(SampleErrorReport(), {}, false, &window);
        error.show();
        themes.Updater().ApplyTheme(&error);
        QApplication::processEvents();
        written += Save(error, out / (stem + "-error-window.png"));
        error.close();
        for (const TThemedDialog& themed : dialogs) {
            const std::unique_ptr<QDialog> dialog = themed.Make();
            dialog->show();
            themes.Updater().ApplyTheme(dialog.get());
            QApplication::processEvents();
            written += Save(*dialog, out / (stem + "-" + themed.Name + ".png"));
            dialog->close();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "DebugParam") {
                top->show();
                themes.Updater().ApplyTheme(top);
                QApplication::processEvents();
                written += Save(*top, out / (stem + "-parameters.png"));
                top->hide();
            }
    }
    return written;
}

// The window with the tutorial's balloon of the step over it.
QPixmap WithTutorialStep(TQuarryMain& window, std::uint32_t step) {
    window.ShowTutorialStep(step);
    QApplication::processEvents();
    QPixmap picture = window.grab();
    if (TTutorialBalloon* balloon = OpenTutorial()) {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(balloon->pos()), balloon->grab());
    }
    CloseTutorial();
    return picture;
}

// The window with the pointer over the row of the report on show.
QPixmap WithPointerOverRow(TQuarryMain& window, int row) {
    for (auto* list : window.findChildren<QTableView*>("ListView")) {
        if (!list->isVisible() || row >= list->model()->rowCount())
            continue;
        list->scrollTo(list->model()->index(row, 0));
        const QPoint at(40, list->rowViewportPosition(row) + 3);
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), ::Qt::NoButton,
                         ::Qt::NoButton, ::Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }
    QApplication::processEvents();
    return window.grab();
}

constexpr int SessionsNode = 40;

// Two bookmarks of every project, so that the report tree and its chooser show bookmark nodes.
void WriteSampleBookmarks() {
    TBookmarkList bookmarks;
    const struct {
        const char* Name;
        const char* Params;
        int Image;
    } stored[] = {
        {"Blog pages", "REPORTTYPE=Files\r\nVALUE=Pages\r\nREPORTINDEX=8\r\nVISITEDFILE=/blog/*\r\n", 21},
        {"Missing files", "REPORTTYPE=Files\r\nVALUE=All files\r\nREPORTINDEX=38\r\nVISITEDSTATUS=404\r\n",
         17},
    };
    for (const auto& [name, params, image] : stored) {
        auto bookmark = std::make_unique<TBookmarkItem>(name, params, image);
        bookmark->IsGlobal = true;
        bookmarks.Add(std::move(bookmark));
    }
    bookmarks.Save(GetBookmarksFileName(), CurrentProject);
}

std::string PictureName(int index, std::string_view caption) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index) + "-";
    for (char c : caption)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + ".png";
}

int Run(const std::vector<std::string>& arguments, int& argc, char** argv) {
    test::TOffscreenProgram program(bench::DriverTemporaryFolder() / "qfo-screens-home", argc, argv);
    const std::filesystem::path out = arguments[0];
    std::filesystem::create_directories(out);
    if (!program.Start()) {
        for (const std::string& message : program.Prompter.Messages)
            std::cerr << Syntax.Program << ": " << message << "\n";
        return 1;
    }
    WriteSampleBookmarks();
    TQuarryMain& window = program.Window();
    TThemeSwitcher themes(window);
    QStringList projects;
    if (arguments.size() == 2)
        projects << QString::fromStdString(arguments[1]);
    window.StartUp(projects);
    int written = 0;
    // The home screen as the program starts: no project, nothing open.
    if (projects.isEmpty()) {
        written += Save(window, out / "home-screen.png");
        window.Action(TMainAction::SampleLogs)->trigger();
    }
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
    // The Sessions report with every parameter page open: the window, and the whole column of pages.
    window.SelectReport(SessionsNode, false, false);
    QApplication::processEvents();
    if (const TReport* shown = window.GetActiveReportManager().GetActiveReport()) {
        for (auto* pages : window.findChildren<TParameterFrameWidget*>()) {
            if (!pages->isVisible())
                continue;
            for (int page = 0; page < static_cast<int>(shown->GetParameterFrame().Pages().size()); ++page)
                pages->SetPageOpened(page, true);
            QApplication::processEvents();
            written += Save(window, out / PictureName(SessionsNode, "Sessions all pages"));
            written += Save(*pages->widget(), out / "parameter-pages.png");
        }
    }
    // The hits of one session under its details: the first session that came from a search, if any.
    if (auto* sessions =
            dynamic_cast<const TSessionReport*>(window.GetActiveReportManager().GetActiveReport())) {
        int chosen = 0;
        for (int row = 0; row < sessions->RowCount() && chosen == 0; ++row)
            if (const TRefererItem* referer = sessions->Session(row)->GetReferer(*CurrentModel);
                referer && referer->Phrase)
                chosen = row;
        if (sessions->RowCount() > 0) {
            TParamList hits = sessions->HitsParams(chosen);
            window.GetActiveReportManager().ShowReport(hits);
            QApplication::processEvents();
            written += Save(window, out / "hits-of-session.png");
        }
    }
    // The hits of a robot's session, under the spider's mark.
    window.SelectReport(SessionsNode, false, false);
    QApplication::processEvents();
    if (auto* sessions =
            dynamic_cast<const TSessionReport*>(window.GetActiveReportManager().GetActiveReport())) {
        for (int row = 0; row < sessions->RowCount(); ++row)
            if (sessions->Session(row)->IsRobot(*CurrentModel)) {
                TParamList hits = sessions->HitsParams(row);
                window.GetActiveReportManager().ShowReport(hits);
                QApplication::processEvents();
                written += Save(window, out / "hits-of-robot-session.png");
                break;
            }
    }
    // The pointer over a row that drills down: over a page, and over the Overview's goal.
    for (const auto& [node, row, name] :
         {std::tuple(8, 2, "hot-row-pages.png"),
          std::tuple(0, TOverviewReport::FixedRowCount, "hot-row-goal.png")}) {
        window.SelectReport(node, false, false);
        QApplication::processEvents();
        written += Save(WithPointerOverRow(window, row), out / name);
    }
    // The report chooser that the report's name button opens.
    if (auto* name = window.findChild<QToolButton*>("NameButton")) {
        name->click();
        QApplication::processEvents();
        if (auto* chooser = window.findChild<TReportChooser*>()) {
            written += Save(*chooser, out / "report-chooser.png");
            // Its end: the bookmarks.
            chooser->Tree()->scrollToBottom();
            QApplication::processEvents();
            written += Save(*chooser, out / "report-chooser-bookmarks.png");
        }
    }
    const TParseErrorList problems = SampleParseProblems();
    TParseProblemsWindow problemsWindow(problems, [](const std::string&) {});
    problemsWindow.show();
    QApplication::processEvents();
    written += Save(problemsWindow, out / "parse-problems.png");
    window.Action(TMainAction::QuickStart)->trigger();
    QApplication::processEvents();
    written += Save(WithTutorialStep(window, 0), out / "tutorial-step0.png");
    window.SelectReport(0, false, false);
    written += Save(WithTutorialStep(window, 1), out / "tutorial-step1.png");
    // The status bar while files are collected: the animation, the bar with its caption, priority and stop.
    if (auto* status = window.findChild<TStatusProgress*>()) {
        TProgressBar bar;
        bar.Caption = "Collecting files and calculating sizes... (access.log)";
        bar.Max = 5;
        bar.Position = 2;
        bar.Animation = TProgressAnimation::BarChart;
        bar.ImageIndex = 0;
        status->ShowProgress(bar, true, true);
        QApplication::processEvents();
        written += Save(window, out / "status-progress.png");
        status->HideProgress();
    }
    TSplash splash;
    for (const char* step : {"Loading countries...", "Loading browsers...", "Loading spiders..."})
        splash.Step(step);
    splash.show();
    QApplication::processEvents();
    written += Save(splash, out / "splash.png");
    // The export dialog, then the export itself into a fresh folder.
    TExportForm exportForm(window, program.Services(), ProgramReports(), &window);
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
    TPrintForm printForm(window, program.Services(), &window);
    printForm.show();
    QApplication::processEvents();
    written += Save(printForm, out / "print.png");
    const auto preview = printForm.CreatePreview();
    preview->resize(900, 700);
    preview->show();
    QApplication::processEvents();
    written += Save(*preview, out / "print-preview.png");
    preview->hide();
    written += WriteDialogPictures(out, program.Services());
    written += WriteUpdateCheckPictures(out, program.Services(), program.Prompter);
    // The host resolving window over the cache the project filled, and the error window as it opens.
    const auto picture = [&](QDialog& dialog, const char* name) {
        dialog.show();
        QApplication::processEvents();
        written += Save(dialog, out / name);
        dialog.close();
    };
    TResolvingForm resolving(
        ResolvedDomains, program.Services(), [](std::vector<TResolvedDomainItem*>) {}, &window);
    picture(resolving, "resolving-window.png");
    written += WriteResolvingProgressPicture(out, program.Services());
    TfrmErrorWindow error(SampleErrorReport(), {}, false, &window);
    picture(error, "error-window.png");

    // The themes are shown over the first report.
    for (const TReportNode& node : ReportNodes())
        if (node.OpensReport()) {
            window.SelectReport(node.Index, false, false);
            break;
        }
    const std::vector<TThemedDialog> themedDialogs = {
        {"export",
         [&] {
             auto form = std::make_unique<TExportForm>(window, program.Services(), ProgramReports(), &window);
             form->Folder()->setEditText(QString::fromStdString(site.string()));
             return form;
         }},
        {"print", [&] { return std::make_unique<TPrintForm>(window, program.Services(), &window); }},
        {"add-file-filter",
         [&] { return std::make_unique<TAddFileFilterDialog>(&window, "/blog/index.html", 0); }},
        {"parse-problems",
         [&] {
             return std::make_unique<TParseProblemsWindow>(
                 problems, [](const std::string&) {}, &window);
         }},
    };
    written += ThemePictures(window, themes, program.Shell, themedDialogs, out);
    for (const std::string& message : program.Prompter.Messages)
        std::cerr << "message: " << message << "\n";
    std::cout << written << " pictures in " << out.string() << "\n";
    ProjectModified = false;
    window.close();
    return written > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bench::TDriverCommandLine line = bench::ReadDriverCommandLine(Syntax, argc, argv);
    if (const auto exitCode = bench::AnswerHelpOrMistake(Syntax, line))
        return *exitCode;
    try {
        return Run(line.Arguments, argc, argv);
    } catch (const std::exception& error) {
        return bench::DriverFailure(Syntax.Program, error.what());
    }
}
