// Writes a picture of the main window for every report node of the tree, and of the main window, an open
// menu and the small windows in every theme, off screen:
//
//   qfo-screens OUTDIR [PROJECT]
//
// The window opens the project (by default the sample project) in data folders of its own under the
// temporary folder, so the user's settings stay untouched. Pictures are named by node number and caption.
#include "model/QFOFile.h"
#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/SettingsBackend.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeSwitcher.h"
#include "ui/AboutWindow.h"
#include "ui/ProgramData.h"
#include "ui/QuarryMain.h"
#include "ui/ReportFrames.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using namespace qfo;

// Answers every question with its safe answer and tells what was asked.
class TLoggingPrompter final : public TUserPrompter {
public:
    void ShowMessage(const std::string& text) override { Log("message", text); }
    void ShowWarning(const std::string& text) override { Log("warning", text); }
    void ShowError(const std::string& text) override { Log("error", text); }
    bool AskYesNo(const std::string& text) override {
        Log("question (No)", text);
        return false;
    }
    TYesNoCancel AskYesNoCancel(const std::string& text) override {
        Log("question (No)", text);
        return TYesNoCancel::No;
    }
    TRetryAnswer AskRetry(const std::string& text) override {
        Log("retry question (No)", text);
        return TRetryAnswer::No;
    }
    int ChooseOpenMode(bool&) override { return OpenAnalyse; }
    int AskPageTagging(bool&) override { return 101; }
    std::string OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::string SaveFileName(const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
        return {};
    }

private:
    static void Log(const char* kind, const std::string& text) { std::cerr << kind << ": " << text << "\n"; }
};

class TNoShell final : public TShell {
public:
    void OpenUrl(const std::string&) override {}
    void OpenFolder(const std::string&) override {}
};

std::string PictureName(int index, std::string_view caption) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index) + "-";
    for (char c : caption)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + ".png";
}

bool Save(const QPixmap& picture, const std::filesystem::path& file) {
    if (picture.save(QString::fromStdString(file.string())))
        return true;
    std::cerr << "cannot write " << file << "\n";
    return false;
}

// The window with a menu of its menu bar open over it.
QPixmap WithMenuOpen(QMainWindow& window, const QString& title) {
    QMenu* menu = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title)
            menu = action->menu();
    if (!menu)
        return window.grab();
    const QPoint at = window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft();
    menu->popup(window.menuBar()->mapToGlobal(at));
    QApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    return picture;
}

// The main window, an open menu, the about window and the parameter window in every theme.
int ThemePictures(QMainWindow& window, TThemeSwitcher& themes, TShell& shell,
                  const std::filesystem::path& out) {
    int written = 0;
    for (const QString& theme : ThemeNames()) {
        themes.SetTheme(theme);
        QApplication::processEvents();
        std::string stem = "theme-" + theme.toStdString();
        std::replace(stem.begin(), stem.end(), ' ', '_');
        written += Save(window.grab(), out / (stem + "-main.png"));
        written += Save(WithMenuOpen(window, "&View"), out / (stem + "-menu.png"));
        TAboutWindow about(&window, shell);
        about.setAttribute(::Qt::WA_DeleteOnClose, false);
        about.show();
        themes.Updater().ApplyTheme(&about);
        QApplication::processEvents();
        written += Save(about.grab(), out / (stem + "-about.png"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "DebugParam") {
                top->show();
                themes.Updater().ApplyTheme(top);
                QApplication::processEvents();
                written += Save(top->grab(), out / (stem + "-parameters.png"));
                top->hide();
            }
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: qfo-screens OUTDIR [PROJECT]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "qfo-screens-home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    unsetenv("QFO_DATA_DIR");

    QApplication application(argc, argv);
    TLoggingPrompter prompter;
    TNoShell shell;
    TAppServices services{[] { return std::make_unique<TSettingsBackend>(); }, prompter, shell,
                          SystemClock()};
    if (!PrepareProgram(prompter))
        return 1;
    TQuarryMain* shown = nullptr;
    TQuarryMain window(services, ProgramReports(), MainWindowFrames(shown));
    shown = &window;
    TThemeSwitcher themes(window);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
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
        written += Save(window.grab(), out / PictureName(node.Index, node.Caption));
    }
    // The themes are shown over the first report.
    for (const TReportNode& node : ReportNodes())
        if (node.OpensReport()) {
            window.SelectReport(node.Index, false, false);
            break;
        }
    written += ThemePictures(window, themes, shell, out);
    std::cout << written << " pictures in " << out.string() << "\n";
    ProjectModified = false;
    window.close();
    return written > 0 ? 0 : 1;
}
