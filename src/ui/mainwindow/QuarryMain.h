#pragma once

#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "model/BookmarkList.h"
#include "reports/Goals.h"
#include "reports/ReportWindow.h"
#include "ui/frames/ReportViewFactory.h"
#include "ui/mainwindow/MainActions.h"
#include "ui/mainwindow/RecentProjects.h"
#include "ui/output/ActiveReportSource.h"
#include "ui/services/AppServices.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QStackedWidget;
class QActionGroup;
class QMenu;
class QSplitter;
class QTabBar;
class QTabWidget;
class QToolBar;

namespace qfo {

class TDebugParam;
class TRegistryCenter;
class TReportRegistry;
class TResolvedDomainItem;
class THomeScreen;
class TProjectSession;
class TReportTabs;
class TReportTreePanel;
class TStatusProgress;

// The main window: menus and toolbar, the report tree and parameters on the left, the report tabs, and the
// status bar with the progress of long work. It wires together the report tree, the report tabs and the
// project session, and shows the dialogs they lead to.
class TQuarryMain final : public QMainWindow,
                          public TReportWindow,
                          public TParseProblemsView,
                          public TActiveReportSource {
    Q_OBJECT
public:
    // Reads the settings, bookmarks and goals and builds the window (hidden). The reference data must be
    // loaded already.
    TQuarryMain(TAppServices& services, const TReportRegistry& registry, TReportViewFactory viewFactory);
    ~TQuarryMain() override;

    // After the window shows: opens the project of a single argument, or the most recent one when the
    // settings ask for it, and writes the settings back once.
    void StartUp(const QStringList& arguments);
    // Once, 500 ms after start-up: the first start's question about automatic update checks, the silent
    // update check when one is due today, then the tutorial's welcome while it is still to be shown.
    void Timer1Timer();
    // The "Getting Started" step shown last; 0 before any.
    std::uint32_t TutorialStep() const { return tutorialStep_; }
    // Shows the balloons of a "Getting Started" step (0 to 4).
    void ShowTutorialStep(std::uint32_t step);

    // Opens and analyses CurrentProject (see the open modes).
    void OpenProject(TOpenMode mode);
    // Loads the project file and opens it; "File not found (%s)" when it does not exist.
    void OpenProjectFile(const std::string& fileName, TOpenMode mode = TOpenMode::Ask);
    // Asks to save a modified project; false when the user cancelled or the save failed.
    bool AskSaveProject();
    bool SaveProject();

    // Opens the node of the absolute tree index.
    void SelectReport(int index, bool keepParameters, bool newTab);
    TReportManager& GetActiveReportManager() const;
    // The report chooser's choice: selects the node in the tree, which opens it as a click does.
    void ReportMenuClick(int index);
    // The tree's pop-up menu for the node of the index, at a screen position.
    void PopupReportMenu(int index, const QPoint& globalPosition);
    // The absolute index of the selected tree node, -1 when none is.
    int SelectedNodeIndex() const;
    int ReportTabCount() const;
    void CloseActiveTab();
    bool Busy() const { return busy_; }

    // Dropped files: one project of log files, or the project file that comes first.
    void OpenDroppedFiles(const QStringList& fileNames);
    // The home screen's commands (open, new, sample, help, web pages, recent projects).
    void HomeScreenCommand(int command, const std::string& fileName);
    THomeScreen& HomeScreen() const { return *homeScreen_; }
    bool HomeScreenShown() const;
    const std::vector<std::string>& RecentProjects() const { return recent_->Names(); }

    QAction* Action(TMainAction action) const;
    TAppServices& Services() const { return services_; }
    const TGoalList& Goals() const { return goals_; }
    const TBookmarkList& Bookmarks() const override;
    // "Add this as goal" of a "File" page: asks for a name and adds a goal of the definition, which is then
    // stored and evaluated; false when the user cancelled.
    bool AddGoal(const std::string& definition);
    // Resolves one reverse-DNS cache entry in the resolving window, then finishes resolving.
    void ResolveItem(TResolvedDomainItem& entry);
    TProgress& LoadProgress() { return progress_; }
    const TParseProblemRecorder& ParseProblemRecorder() const { return problems_; }

    // TReportWindow
    std::unique_ptr<TReportView> CreateReportView(std::string_view reportType, TReport& report) override;
    int TreeImageIndex(int reportIndex) const override;
    std::string ReportHelpText(int reportIndex) const override;
    bool ShowReportInfo() const override;
    TProgressSink& Progress() override { return progress_; }
    bool ExportRunning() const override { return false; }
    void ReportShown(TReport& report, int reportIndex) override;
    void UpdateActions() override;
    bool CtrlHeld() const override;
    bool NewTabOnce() const override;
    void ClearNewTabOnce() override;
    // A middle press in a report's list: the drill-down that follows opens in a new tab.
    void SetNewTabOnce();
    TReportManager& NewReportTab() override;

    // TParseProblemsView
    bool AskToCancelReading(const std::string& text) override;
    void ShowParseProblems(const TParseErrorList& list) override;

    // TActiveReportSource
    const TReport* ActiveReport() const override;
    TReportWindow& ReportWindow() override { return *this; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The browser keys and mouse buttons, and Enter in the parameters.
    bool HandleNavigation(QObject* watched, QEvent* event);

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    void CreatePanels();
    void ConnectActions();
    // The steps of ConnectActions, by the menus' groups of commands.
    void On(TMainAction action, const std::function<void()>& handler);
    void ConnectProjectActions();
    void ConnectBookmarkActions();
    void ConnectViewActions();
    void ConnectReportActions();
    void ConnectTreeAndTabActions();
    void ConnectHelpActions();
    void ArrangePanes();

    void ReloadGoalsAndBookmarks();
    void UpdateParseProblemsAction();
    void SetCaption(const std::string& projectFileName);

    void AnalyseProject(TOpenMode mode);
    // The commands that open the dialogs (QuarryMainDialogs.cpp).
    void ConnectDialogActions();
    void EditProperties();
    void EditOptions();
    void EditGoals();
    // The goals were edited or added: stored in the goals file and the project, and evaluated.
    void GoalsChanged();
    void EditReferenceFile(std::size_t use);
    void AnalyseClipboard();
    void FillHomeScreen();
    void ShowHomeScreen(bool shown);
    void OpenBookmark(const TBookmarkItem& bookmark, int nodeIndex, bool keepParameters);
    TParamList NewReportParams(bool keepParameters) const;
    void ShowPageTaggingHint();
    // The next "Getting Started" step when the shown report is the one the step before asked for.
    void AdvanceTutorial(const TReport& report);
    void ShowHelp(int context);
    void SetSessionBase(bool byTimeout);
    void SetSessionView(int view);
    void RefreshShownReport();

    TAppServices& services_;
    const TReportRegistry& registry_;
    TReportViewFactory viewFactory_;
    std::unique_ptr<TRegistryCenter> settings_;

    std::array<QAction*, MainActionCount> actions_{};
    QActionGroup* sessionBases_ = nullptr;
    QActionGroup* sessionViews_ = nullptr;
    QMenu* recentDropDown_ = nullptr;
    TRecentProjects* recent_ = nullptr;
    QMenu* reportMenu_ = nullptr;
    QMenu* tabMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* leftPanel_ = nullptr;
    QTabWidget* leftTabs_ = nullptr;
    QWidget* rightPanel_ = nullptr;
    QTabWidget* rightTabs_ = nullptr;
    QWidget* parameterPanel_ = nullptr;
    QWidget* reportPanel_ = nullptr;
    QWidget* reportArea_ = nullptr;
    QStackedWidget* reportStack_ = nullptr;
    THomeScreen* homeScreen_ = nullptr;
    TReportTreePanel* treePanel_ = nullptr;
    QTabBar* tabs_ = nullptr;
    TReportTabs* reportTabs_ = nullptr;
    TProjectSession* session_ = nullptr;
    TStatusProgress* status_ = nullptr;
    // The hidden parameter window; a tool window of its own, it goes with the main window.
    std::unique_ptr<TDebugParam> debugParams_;

    TProgress progress_;
    TParseProblemRecorder problems_;
    TGoalList goals_;
    std::uint32_t tutorialStep_ = 0;

    bool busy_ = false;
    bool closeAfterWork_ = false;
};

} // namespace qfo
