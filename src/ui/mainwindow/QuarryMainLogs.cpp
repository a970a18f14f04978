// Projects made of log files (dropped or from the clipboard) and the home screen's commands.
#include "loading/parsing/LogFormatDetection.h"
#include "loading/parsing/LogLineParser.h"
#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "ui/mainwindow/HomeScreen.h"
#include "ui/mainwindow/ProjectSession.h"
#include "ui/mainwindow/QuarryMain.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace qfo {
namespace {

constexpr const char* DemosPage = "https://www.marrowby.example/qfo/demos/";
constexpr const char* IntroductionPage = "https://www.marrowby.example/qfo/introduction/";
constexpr int ManualHelpContext = 54;
// At most three lines are quoted in the clipboard question, and each is cut to 140 characters.
constexpr std::size_t QuestionLines = 3;
constexpr qsizetype QuestionLineLength = 140;
// Dropped names are cut to this length before the project-file test and the open.
constexpr std::size_t DroppedNameLength = 255;

// Control characters other than tabs and line ends mean the clipboard holds no text log.
bool IsBinary(const QString& text) {
    // Any code unit below 0x20 other than tab, LF or CR makes the text binary. An empty clipboard
    // contains none, so it passes here and is rejected later as having no log lines.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
}

// With five lines, the first three are quoted, each followed by "...", and "(Total 5 lines)" is
// added. With two lines, both are quoted and no total is added.
std::string ClipboardQuestion(const QStringList& lines) {
    QString text = "Do you want to analyze lines currently in clipboard?\r\r";
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), QuestionLines); ++i)
        text += lines[i].left(QuestionLineLength) + "...\r";
    if (lines.size() > static_cast<qsizetype>(QuestionLines))
        text += QString("...\r\r(Total %1 lines)").arg(lines.size());
    return text.toStdString();
}

// A name "clipbrd-N.log" in the temporary folder that no file has yet.
std::string FreeClipboardFileName() {
    // Numbers from 0 to 999999 are drawn until the name is unused. A path whose existence cannot
    // be checked counts as free, because exists with an error code then returns false.
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> number(0, 999'999);
    std::string name;
    std::error_code error;
    do
        name = GetTempFolder() + "clipbrd-" + std::to_string(number(random)) + ".log";
    while (std::filesystem::exists(name, error));
    return name;
}

// Why a dropped file cannot be read as a log, empty when it can.
std::string UnreadableReason(const std::string& fileName) {
    // The checks run in order: a folder first, then anything that is not a regular file (including
    // a missing one), then a file that cannot be opened for reading.
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        return "\"" + fileName + "\" is a folder. Drop log files or a project file.";
    if (!std::filesystem::is_regular_file(fileName, error))
        return "File not found (" + fileName + ")";
    if (!std::ifstream(fileName, std::ios::binary))
        return "Cannot read the file \"" + fileName + "\".";
    return {};
}

} // namespace

void TQuarryMain::AnalyseClipboard() {
    const QString text = QGuiApplication::clipboard()->text();
    if (IsBinary(text)) {
        services_.Prompter.ShowError("The clipboard holds binary data, not log lines.");
        return;
    }
    // Splitting on LF and chopping a trailing CR makes CRLF and LF text give the same lines.
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // Trailing blank lines are dropped, so an empty clipboard ends with no lines at all.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    const std::string joined = lines.join('\n').toStdString();
    // Detection sees the joined lines, which are also the exact text written to the temporary file
    // below.
    if (lines.isEmpty() || DetectLogFormat(joined).Format == TLogLineParser::FormatUnknown) {
        services_.Prompter.ShowError("The clipboard holds no log lines.");
        return;
    }
    // Keeping an unsaved project or answering no stops here, before any file is written.
    if (!AskSaveProject() || !services_.Prompter.AskYesNo(ClipboardQuestion(lines)))
        return;
    // The text goes to a fresh temporary file with a closing line end, and the session then opens
    // it as a project of one log file.
    const std::string fileName = FreeClipboardFileName();
    std::ofstream file(fileName, std::ios::binary);
    file << joined << '\n';
    // The flushed stream tests false when any write or the flush failed, and the session is then
    // never asked to open the file.
    if (!file.flush()) {
        services_.Prompter.ShowError("Cannot write the file \"" + fileName + "\".");
        return;
    }
    file.close();
    session_->OpenLogFiles({fileName});
}

void TQuarryMain::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag with URLs is accepted here; dropEvent then keeps only the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQuarryMain::dropEvent(QDropEvent* event) {
    QStringList fileNames;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            fileNames.push_back(url.toLocalFile());
    event->acceptProposedAction();
    OpenDroppedFiles(fileNames);
}

void TQuarryMain::OpenDroppedFiles(const QStringList& fileNames) {
    // A drop while a project is being worked on is ignored, as is a drop with no local files.
    if (fileNames.isEmpty() || busy_)
        return;
    // Only the first name decides. When it is a project file, that file opens and the rest of the
    // drop is ignored.
    const std::string first = fileNames.front().toStdString().substr(0, DroppedNameLength);
    if (IsProjectFileName(first)) {
        if (AskSaveProject())
            OpenProjectFile(first);
        return;
    }
    std::vector<std::string> logs;
    // Every file must be readable. The first unreadable one stops the whole drop with its reason,
    // and nothing opens.
    for (const QString& name : fileNames) {
        const std::string fileName = name.toStdString();
        if (const std::string reason = UnreadableReason(fileName); !reason.empty()) {
            services_.Prompter.ShowError(reason);
            return;
        }
        logs.push_back(fileName);
    }
    if (AskSaveProject())
        session_->OpenLogFiles(logs);
}

void TQuarryMain::FillHomeScreen() {
    // The home screen may not exist yet. The recent names and the ShowOpenTasks setting are handed
    // to it together.
    if (homeScreen_)
        homeScreen_->FillRecent(recent_->Names(),
                                VarToBool(GetRegistryCenter().Values().GetValue("ShowOpenTasks")));
}

void TQuarryMain::ShowHomeScreen(bool shown) {
    // The report stack shows either the home screen or the report panel, and HomeScreenShown reads
    // the same choice back.
    reportStack_->setCurrentWidget(shown ? static_cast<QWidget*>(homeScreen_) : reportPanel_);
}

bool TQuarryMain::HomeScreenShown() const {
    return reportStack_->currentWidget() == homeScreen_;
}

void TQuarryMain::HomeScreenCommand(int command, const std::string& fileName) {
    switch (command) {
    case HomeSample:
        Action(TMainAction::SampleLogs)->trigger();
        break;
    case HomeDemos:
        services_.Shell.OpenUrl(DemosPage);
        break;
    case HomeManual:
        ShowHelp(ManualHelpContext);
        break;
    case HomeOpen:
        Action(TMainAction::FileOpen)->trigger();
        break;
    case HomeNew:
        Action(TMainAction::FileNew)->trigger();
        break;
    case HomeIntroduction:
        services_.Shell.OpenUrl(IntroductionPage);
        break;
    case HomeOpenRecent:
    case HomeOpenForEditing:
    case HomeSkipDownload:
        if (!AskSaveProject())
            return;
        // A recent project asks for the open mode, while the editing and skip-download entries
        // choose their mode directly.
        OpenProjectFile(fileName, command == HomeOpenRecent       ? TOpenMode::Ask
                                  : command == HomeOpenForEditing ? TOpenMode::ForEditing
                                                                  : TOpenMode::SkipDownload);
        break;
    default:
        break;
    }
}

} // namespace qfo
