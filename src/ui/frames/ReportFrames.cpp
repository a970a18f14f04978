/*
 * Gives each report a TReportListFrame and ties the frames' hooks to the main window. The report
 * type picks the frame class name, and the stored column widths are keyed on that name.
 * CreateMainWindow has to build the frame factory before the window exists. The hooks therefore
 * reach the window through a shared pointer slot that is filled once the window has been made, and
 * no hook may run before then.
 */
#include "ui/frames/ReportFrames.h"

#include "model/QFOFile.h"
#include "reports/ReportActions.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportChooser.h"
#include "ui/resolving/ResolvingProgress.h"
#include "ui/services/ProgramData.h"
#include "ui/widgets/PainterThreads.h"

#include <QAction>
#include <QTreeWidget>
#include <cmath>
#include <string>
#include <utility>

namespace qfo {
namespace {

// The frame class of each report type: column widths are stored under its name and the column number
// ("TQueryFrame0", "TQueryFrame1"...).
constexpr std::pair<std::string_view, std::string_view> FrameClasses[] = {
    {"SessionReport", "TSessionFrame"},
    {"LogItemsReport", "TLogItemsFrame"},
    {"OverviewReport", "TOverviewFrame"},
    {"TrendReport", "TTrendFrame"},
    {"LocationReport", "TLocationFrame"},
    {"UserAgentReport", "TUserAgentFrame"},
    {"SearchEnginePhrasesReport", "TSearchEnginePhraseFrame"},
    {"SearchEngineWordsReport", "TSearchEngineWordFrame"},
    {"Referers", "TRefererFrame"},
    {"RefererGroups", "TRefererGroupFrame"},
    {"Paths", "TPathFrame"},
    {"Files", "TFileFrame"},
    {"Queries", "TQueryFrame"},
    {"Statuses", "TStatusFrame"},
    {"RawUserAgents", "TRawUserAgentFrame"},
    {"Users", "TUserFrame"},
    {"Domains", "TDomainFrame"},
    {"CookieIDs", "TCookieIDFrame"},
    {"Resolutions", "TResolutionFrame"},
    {"TimeSpent", "TTimeSpentFrame"},
};

// A linear search of the table. A type that is not listed falls back to "T" + type + "Frame", so
// "Browsers" gives "TBrowsersFrame" and widths "TBrowsersFrame0", "TBrowsersFrame1"...
std::string FrameClass(std::string_view reportType) {
    for (const auto& [type, frameClass] : FrameClasses)
        if (type == reportType)
            return std::string(frameClass);
    return "T" + std::string(reportType) + "Frame";
}

} // namespace

TReportViewFactory MakeReportViewFactory(TReportFrameHooks hooks) {
    // The hooks move into the factory once, and every frame it makes gets its own copy of them.
    return [hooks = std::move(hooks)](std::string_view reportType, TReport& report,
                                      TReportPanels panels) -> std::unique_ptr<TReportView> {
        return std::make_unique<TReportListFrame>(report, FrameClass(reportType), panels.ReportPanel,
                                                  panels.ParameterPanel, hooks);
    };
}

// Every hook captures the reference to the pointer, not its value, so it reads the window's
// address when it runs rather than when it is built. The referenced pointer must outlive the
// factory.
TReportViewFactory MainWindowFrames(TQuarryMain* const& window) {
    TReportFrameHooks hooks;
    hooks.OpenReport = [&window](int nodeIndex) { window->SelectReport(nodeIndex, true, false); };
    hooks.NewTabOnce = [&window] { window->SetNewTabOnce(); };
    hooks.ResolveItem = [&window](TResolvedDomainItem& entry) { window->ResolveItem(entry); };
    hooks.ResolveClients = [&window](std::vector<const TDomainItem*> clients) {
        ResolveDomains(window, window->Services(), clients, true);
    };
    hooks.EditHostName = [&window](TResolvedDomainItem& entry) {
        return EditHostName(window->Services(), entry);
    };
    hooks.AddFileFilter = [&window](const std::string& entry) {
        TUserPrompter& prompter = window->Services().Prompter;
        // When the filter is refused, the user only sees the error and is not offered a new
        // analysis.
        if (!AddToGlobalFileFilter(CurrentProject, entry)) {
            prompter.ShowError("\"" + entry + "\" would leave no file to analyze.");
            return;
        }
        // On a yes, the project is saved through the window's save action first and then reopened
        // for analysis.
        if (prompter.AskYesNo(std::string(ReanalyzeQuestion))) {
            window->Action(TMainAction::FileSave)->trigger();
            window->OpenProject(TOpenMode::Analyse);
        }
    };
    hooks.OpenUrl = [&window](const std::string& url) { window->Services().Shell.OpenUrl(url); };
    hooks.Prompter = [&window]() -> TUserPrompter& { return window->Services().Prompter; };
    hooks.ChooseReport = [&window](QPoint below) {
        // The chooser is parented to the window, which therefore owns it. It is 300 pixels wide
        // and 60% of the window's height, rounded: a window 900 high gives 540.
        auto* chooser = new TReportChooser(
            ReportTreeEntries(&window->Bookmarks(), window->SelectedNodeIndex()),
            [&window](int index) { window->ReportMenuClick(index); },
            [&window](int index, QPoint position) { window->PopupReportMenu(index, position); }, window);
        chooser->setGeometry(below.x(), below.y(), 300,
                             static_cast<int>(std::lround(window->height() * 0.6)));
        chooser->show();
        chooser->Tree()->setFocus();
    };
    hooks.GoalLinks.AddGoal = [&window](const std::string& definition) {
        return window->AddGoal(definition);
    };
    hooks.GoalLinks.EditGoals = [&window] { window->Action(TMainAction::EditGoals)->trigger(); };
    hooks.GoalLinks.Goals = [&window] { return &window->Goals(); };
    return MakeReportViewFactory(std::move(hooks));
}

std::unique_ptr<TQuarryMain> CreateMainWindow(TAppServices& services) {
    KeepPainterFillsOnOneThread();
    // The frames reach the window through a pointer that is set once the window exists.
    auto window = std::make_shared<TQuarryMain*>(nullptr);
    TReportViewFactory frames = MainWindowFrames(*window);
    auto created = std::make_unique<TQuarryMain>(
        services, ProgramReports(),
        [window, frames](std::string_view type, TReport& report, TReportPanels panels) {
            return frames(type, report, panels);
        });
    *window = created.get();
    return created;
}

} // namespace qfo
