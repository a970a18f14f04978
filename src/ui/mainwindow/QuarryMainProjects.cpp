// Opening, analysing and saving projects, and the window's commands.
#include "loading/resolving/ResolveSelection.h"
#include "model/CountryIPRangeList.h"
#include "model/LocationList.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "model/SessionList.h"
#include "platform/DataFolders.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportView.h"
#include "reports/SessionView.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/ParseProblemsWindow.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/mainwindow/BusyGuard.h"
#include "ui/mainwindow/DebugParam.h"
#include "ui/mainwindow/HomeScreen.h"
#include "ui/mainwindow/ProjectSession.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportFrameTraits.h"
#include "ui/mainwindow/ReportTabs.h"
#include "ui/mainwindow/ReportTreePanel.h"
#include "ui/mainwindow/StatusProgress.h"
#include "ui/output/ExportForm.h"
#include "ui/output/PrintForm.h"
#include "ui/output/ReportMail.h"
#include "ui/resolving/ResolvingProgress.h"
#include "ui/services/CheckUpdates.h"
#include "ui/services/MakerMail.h"
#include "ui/services/MakerPages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

namespace qfo {
namespace {

// Missing paths, folders and paths that cannot be checked all give false.
bool FileExists(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

TKeyValues& Settings() {
    return GetRegistryCenter().Values();
}

} // namespace

// Only a single argument is taken as a project file; with none or several, nothing opens from the
// arguments.
void TQuarryMain::StartUp(const QStringList& arguments) {
    bool opened = false;
    if (arguments.size() == 1) {
        const std::string fileName = arguments.front().toStdString();
        if (FileExists(fileName)) {
            OpenProjectFile(fileName);
            opened = true;
        } else {
            services_.Prompter.ShowError("File not found (" + fileName + ")");
        }
    }
    // The settings are written once here, whatever became of the argument. A failure is shown and
    // start-up goes on.
    try {
        GetRegistryCenter().SaveValues();
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    // The front of the recent list is the project opened last. It loads in Analyse mode, which
    // skips the open-mode question, and only when no argument opened a project.
    if (!opened && VarToBool(Settings().GetValue("AutoLoadLastFile")) && !RecentProjects().empty()) {
        const std::string last = RecentProjects().front();
        if (FileExists(last))
            OpenProjectFile(last, TOpenMode::Analyse);
        else
            services_.Prompter.ShowError("File " + last + " not found");
    }
    // The delay lets the window show before the first-start question, the update check or the
    // tutorial appear.
    QTimer::singleShot(500, this, &TQuarryMain::Timer1Timer);
}

void TQuarryMain::Timer1Timer() {
    // A window closed meanwhile (by the user, or by a termination signal that cancelled the question) starts
    // nothing more: a tutorial balloon shown now would keep the program alive with no window to close.
    if (!isVisible())
        return;
    TKeyValues& values = Settings();
    // FirstStart is cleared before the question is asked, so it is asked once even when the window
    // closes while it shows.
    if (VarToBool(values.GetValue("FirstStart"))) {
        values.SetValue("FirstStart", false);
        values.SetValue("AutoCheck",
                        services_.Prompter.AskYesNo(
                            "Do you want to turn on auto check for updates option?\n\nSoftware will "
                            "periodically check our web site for the new version of software. Don't "
                            "forget to allow internet access if you use software firewall!"));
        // The question may end with the window already closed, and then nothing more starts.
        if (!isVisible())
            return;
    }
    // Only the whole parts are compared. A LastAutoCheck of 4500.7 against a Now of 4500.2 checks
    // nothing, while against 4501.1 it checks.
    if (VarToBool(values.GetValue("AutoCheck")) &&
        std::trunc(VarToFloat(values.GetValue("LastAutoCheck"))) < std::trunc(Now()))
        CheckForUpdates(this, services_, true);
    if (VarToBool(values.GetValue("TutStart")))
        ShowTutorialStep(0);
}

// The session loads the file and comes back through OpenProject with the mode.
void TQuarryMain::OpenProjectFile(const std::string& fileName, TOpenMode mode) {
    session_->OpenProjectFile(fileName, mode);
}

// Nothing happens while busy_ is set, which covers a project that is already being analysed.
void TQuarryMain::OpenProject(TOpenMode mode) {
    if (busy_)
        return;
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(::Qt::ShiftModifier);
    const bool showTasks = VarToBool(Settings().GetValue("ShowOpenTasks"));
    // The mode question comes when ShowOpenTasks is set or Shift is held. Its check box starts
    // ticked only in the Shift case, and its final state is stored back. Holding Shift and
    // unticking it therefore turns the question on for every open.
    if (mode == TOpenMode::Ask && (showTasks || shift)) {
        bool dontAskAgain = !showTasks;
        const std::optional<TOpenMode> chosen = services_.Prompter.ChooseOpenMode(dontAskAgain);
        Settings().SetValue("ShowOpenTasks", !dontAskAgain);
        // A cancelled question returns before anything is reset, so the previous tabs, caption and
        // problems stay.
        if (!chosen)
            return;
        mode = *chosen;
    }
    // From here the window is reset for the new project: the cancel request, the caption, the
    // parse problems and the recent list. All tabs are freed before one empty tab is made for the
    // result.
    progress_.ClearCancelRequest();
    SetCaption(CurrentProject.FileName);
    problems_.ClearParseProblems();
    UpdateParseProblemsAction();
    // An unnamed project is never added to the recent list.
    if (!session_->Unnamed())
        recent_->Add(CurrentProject.FileName);
    reportTabs_->FreeAll();
    NewReportTab();
    GlobalCityList.ClearLinks();
    ReloadGoalsAndBookmarks();
    // An Ask that met no question above opens as Analyse.
    if (mode == TOpenMode::Ask)
        mode = TOpenMode::Analyse;
    // ForEditing shows the properties instead of analysing. Accepting them reopens the project in
    // Analyse mode through EditProperties.
    if (mode == TOpenMode::ForEditing)
        EditProperties();
    else
        AnalyseProject(mode);
    UpdateParseProblemsAction();
    UpdateActions();
    // A close asked for during the work set closeAfterWork_. The window closes only now, after the
    // work and the action states have been put back.
    if (closeAfterWork_) {
        closeAfterWork_ = false;
        close();
    }
}

void TQuarryMain::AnalyseProject(TOpenMode mode) {
    std::string failure;
    {
        // The guard takes these widgets and busy_ for the braces' lifetime. Two are released early
        // below, and the rest go back when the block ends.
        std::vector<QWidget*> held{menuBar(),       toolbar_,     treePanel_->Tree(), tabs_,
                                   parameterPanel_, reportPanel_, homeScreen_};
        TBusyGuard guard(held, busy_);
        std::vector<std::pair<QAction*, bool>> actionStates;
        // Each action's enabled state is recorded before it is disabled, so no command can start
        // during the analysis. The recorded states are put back at the block's end rather than
        // recomputed.
        for (QAction* action : actions_) {
            actionStates.emplace_back(action, action->isEnabled());
            action->setEnabled(false);
        }
        // Lets the disabled state paint before the long analysis begins.
        QApplication::processEvents();
        // The error text, empty on success, is kept and shown only after the window is given back.
        failure = session_->Analyse(mode);
        // The Overview is computed while the window handles its events: the commands stay held until it
        // shows.
        if (CurrentModel) {
            // Sessions follows the session-base toggle, in the same way SetSessionBase sets it
            // later.
            CurrentModel->Sessions = Action(TMainAction::BasedOnSessions)->isChecked()
                                         ? CurrentModel->TimedSessions.get()
                                         : CurrentModel->ClientSessions.get();
            // The Overview's date page asks for the sessions' first and last times, which the model finds
            // once by walking every session: found here, while the window handles its events, not in the
            // page's build.
            if (!closeAfterWork_)
                progress_.RunAside([](TProgressSink&) { CurrentModel->GetFirstDate(); });
        }
        // The tree's first node is selected even when nothing opens, so that it matches the first
        // report opened below.
        treePanel_->ShowSelected(0);
        if (CurrentModel && !closeAfterWork_) {
            SelectReport(0, false, false);
            // The Overview, with the tabs above it, is painted in a turn of its own; giving every held
            // widget back at once had the whole window painted in the turn that showed the result.
            guard.Release(reportPanel_);
            guard.Release(tabs_);
            tabs_->setVisible(ActiveReport() != nullptr);
            QApplication::processEvents();
        }
        // Each action gets back the state recorded above, so ParseErrors takes its pre-work state
        // until OpenProject's later UpdateParseProblemsAction call recomputes it.
        for (const auto& [action, enabled] : actionStates)
            action->setEnabled(enabled);
    }
    // The home screen shows when no report opened, for example after a failed analysis or when a
    // close is pending.
    ShowHomeScreen(!GetActiveReportManager().GetActiveReport());
    // Resolving runs after the guard has ended, and only when the model has domains, the project
    // asks for IPs to be resolved and no close is pending.
    if (CurrentModel && CurrentModel->Domains && CurrentProject.GetAutoResolveIPs() && !closeAfterWork_) {
        // The clients never looked up; the names found and the robots they reveal show at once.
        ResolveDomains(this, services_, ClientsOf(*CurrentModel->Domains), false);
        RefreshShownReport();
    }
    // The failure is shown last, after the window and any resolved names are back.
    if (!failure.empty())
        services_.Prompter.ShowError(failure);
}

bool TQuarryMain::AskSaveProject() {
    return session_->AskSaveProject();
}

bool TQuarryMain::SaveProject() {
    return session_->SaveProject();
}

// A yes answer means the reading should stop.
bool TQuarryMain::AskToCancelReading(const std::string& text) {
    return services_.Prompter.AskYesNo(text);
}

void TQuarryMain::ShowParseProblems(const TParseErrorList& list) {
    // Modal to the user, but the caller goes on: a load that asked stops at its next poll.
    auto* window = new TParseProblemsWindow(
        list, [this](const std::string& body) { SendParseProblems(body, services_); }, this);
    window->setObjectName("ParseProblemsWindow");
    // WA_DeleteOnClose frees the window once it closes, and open() shows it window-modal without
    // blocking the caller.
    window->setAttribute(::Qt::WA_DeleteOnClose);
    window->open();
}

// The caption carries the count. The command is enabled only with at least one problem and when
// not busy, which is why OpenProject calls this again after the work.
void TQuarryMain::UpdateParseProblemsAction() {
    const std::int64_t count = problems_.ParseProblems.TotalCount();
    QAction* action = Action(TMainAction::ParseErrors);
    action->setText(QString::fromStdString(ParseProblemsActionCaption(count)));
    action->setEnabled(count > 0 && !busy_);
}

void TQuarryMain::On(TMainAction action, const std::function<void()>& handler) {
    // This window is the connection context, so each handler stops with it.
    connect(Action(action), &QAction::triggered, this, handler);
}

void TQuarryMain::ConnectActions() {
    ConnectProjectActions();
    ConnectBookmarkActions();
    ConnectViewActions();
    ConnectReportActions();
    ConnectTreeAndTabActions();
    ConnectHelpActions();
    ConnectDialogActions();
}

void TQuarryMain::ConnectProjectActions() {
    // New asks to save first, then starts an empty project and opens its properties. Accepting
    // them opens the new project for analysis.
    On(TMainAction::FileNew, [this] {
        if (!AskSaveProject())
            return;
        CurrentProject.NewProject();
        EditProperties();
    });
    On(TMainAction::FileOpen, [this] { session_->FileOpen(); });
    On(TMainAction::FileSave, [this] { session_->FileSave(); });
    On(TMainAction::FileSaveAs, [this] { session_->FileSaveAs(); });
    On(TMainAction::SampleLogs, [this] { session_->SampleLogs(); });
    On(TMainAction::AnalyzeFromClipboard, [this] { AnalyseClipboard(); });
    On(TMainAction::Exit, [this] { close(); });
    On(TMainAction::ParseErrors, [this] { ShowParseProblems(problems_.ParseProblems); });
}

void TQuarryMain::ConnectBookmarkActions() {
    On(TMainAction::AddBookmark, [this] { treePanel_->AddBookmark(); });
    On(TMainAction::EditBookmark, [this] { treePanel_->EditSelectedBookmark(); });
    On(TMainAction::UpdateBookmark, [this] { treePanel_->UpdateBookmark(); });
    On(TMainAction::DeleteBookmark, [this] { treePanel_->DeleteBookmark(); });
}

void TQuarryMain::ConnectViewActions() {
    On(TMainAction::QuickStart, [this] { ShowHomeScreen(true); });
    On(TMainAction::SplitPanes, [this] {
        // The toggle's state is stored in the settings, the same value EditOptions reads back
        // after the options dialog.
        Settings().SetValue("SplitPanes", Action(TMainAction::SplitPanes)->isChecked());
        ArrangePanes();
    });
    On(TMainAction::BasedOnSessions, [this] { SetSessionBase(true); });
    On(TMainAction::BasedOnVisitors, [this] { SetSessionBase(false); });
    // Switches to the other base: a checked BasedOnSessions moves to visitors, and otherwise to
    // sessions.
    On(TMainAction::SwitchSessionBase,
       [this] { SetSessionBase(!Action(TMainAction::BasedOnSessions)->isChecked()); });
    // Each session-view action passes its position in SessionViewActions as the view.
    for (int view = 0; view < static_cast<int>(SessionViewActions.size()); ++view)
        On(SessionViewActions[static_cast<std::size_t>(view)], [this, view] { SetSessionView(view); });
    On(TMainAction::SwitchSessionType,
       [this] { SetSessionView((VarToInt(Settings().GetValue("LastSpiderFilter")) + 1) % 4); });
    On(TMainAction::RefreshReport, [this] { RefreshShownReport(); });
    On(TMainAction::Back, [this] { GetActiveReportManager().Back(); });
    On(TMainAction::Forward, [this] { GetActiveReportManager().Forward(); });
}

void TQuarryMain::ConnectReportActions() {
    On(TMainAction::CopyToClipboardMenu, [this] {
        if (TReport* report = GetActiveReportManager().GetActiveReport())
            report->CopyToClipboard();
    });
    On(TMainAction::CopyReportToClipboard, [this] {
        // Selected text in a focused line edit, or in an editable combo's line edit, is copied
        // first. Otherwise the whole report is copied through the menu action.
        QWidget* focused = QApplication::focusWidget();
        if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && edit->hasSelectedText())
            edit->copy();
        else if (auto* combo = qobject_cast<QComboBox*>(focused);
                 combo && combo->lineEdit() && combo->lineEdit()->hasSelectedText())
            combo->lineEdit()->copy();
        else
            Action(TMainAction::CopyToClipboardMenu)->trigger();
    });
    // Find works in the list frame of the report on show.
    const auto listFrame = [this]() -> TReportListFrame* {
        TReport* report = GetActiveReportManager().GetActiveReport();
        return report ? dynamic_cast<TReportListFrame*>(report->GetReportFrame()) : nullptr;
    };
    On(TMainAction::Find, [listFrame] {
        if (TReportListFrame* frame = listFrame())
            frame->ShowSearch();
    });
    // Next and previous press the list frame's buttons found by object name; a frame without them
    // does nothing. button is bound by an init-capture because a structured binding cannot be
    // captured directly before C++20.
    for (const auto& [action, button] :
         {std::pair{TMainAction::FindNext, "SearchNext"}, std::pair{TMainAction::FindPrev, "SearchPrev"}})
        On(action, [listFrame, button = button] {
            if (TReportListFrame* frame = listFrame())
                if (auto* press = frame->findChild<QAbstractButton*>(button))
                    press->click();
        });
    On(TMainAction::Export, [this] { ExportReports(*this, services_, registry_, this); });
    On(TMainAction::SendByEmail, [this] { SendReportByEmail(*this, services_); });
    On(TMainAction::PrintReport, [this] { ShowPrintDialog(*this, services_, this); });
}

void TQuarryMain::ConnectTreeAndTabActions() {
    // The popup node opens as a plain selection, with the parameters kept, or in a new tab,
    // depending on the two flags.
    On(TMainAction::SelectReport, [this] { treePanel_->ChoosePopupNode(false, false); });
    On(TMainAction::KeepAndSelectReport, [this] { treePanel_->ChoosePopupNode(true, false); });
    On(TMainAction::OpenNewTab, [this] { treePanel_->ChoosePopupNode(false, true); });
    On(TMainAction::TabDuplicate, [this] { reportTabs_->DuplicateActive(); });
    On(TMainAction::TabClose, [this] { CloseActiveTab(); });
}

void TQuarryMain::ConnectHelpActions() {
    On(TMainAction::UserData, [this] { services_.Shell.OpenFolder(GetUserDataFolder()); });
    On(TMainAction::AllUsersData, [this] { services_.Shell.OpenFolder(GetCommonDataFolder()); });
    On(TMainAction::ErrorLogFile, [this] {
        // The error log is looked for in the user data folder first, then in the program's folder.
        // When it is in neither, nothing opens.
        const std::string name = "QuarryFenOrbit.elf";
        if (FileExists(GetUserDataFolder() + name))
            services_.Shell.OpenFolder(GetUserDataFolder());
        else if (FileExists(GetExeFolder() + name))
            services_.Shell.OpenFolder(GetExeFolder());
    });
    // Every setting under the \Tutorials subkey is set back to true.
    On(TMainAction::ResetTutorials, [] {
        TKeyValues& values = Settings();
        for (int i = 0; i < values.Count(); ++i)
            if (values.GetItem(i).GetSubKey() == "\\Tutorials")
                values.GetItem(i).SetValue(true);
    });
    On(TMainAction::Help, [this] {
        const TReport* report = GetActiveReportManager().GetActiveReport();
        // The help context comes from the shown report's frame, or 0 when no report is shown.
        ShowHelp(report ? ReportFrameHelpContext(*report) : 0);
    });
    // Modal: the main window takes no second request while it shows; it deletes itself when closed.
    On(TMainAction::About, [this] { (new TAboutWindow(this, services_.Shell))->exec(); });
    On(TMainAction::DebugParamsWindow, [this] { debugParams_->setVisible(!debugParams_->isVisible()); });
    On(TMainAction::Web, [this] { services_.Shell.OpenUrl(MakerSite); });
    On(TMainAction::Feedback, [this] { services_.Shell.OpenUrl(SupportPage); });
    On(TMainAction::Email, [this] {
        services_.Shell.OpenUrl(std::string("mailto:") + SupportMail +
                                "?subject=Quarry%20Fen%20Orbit%20comment");
    });
    On(TMainAction::CheckUpdates, [this] { CheckForUpdates(this, services_, false); });
    On(TMainAction::Recommend, [this] { RecommendToFriend(services_); });
}

// The chosen action is checked, and the switch button copies its icon and a label. LastSessionType
// stores 0 for timeout or 1 for IP only. The model changes here only while a report is shown;
// otherwise AnalyseProject picks the base from the checked action at the next analysis.
void TQuarryMain::SetSessionBase(bool byTimeout) {
    QAction* chosen = Action(byTimeout ? TMainAction::BasedOnSessions : TMainAction::BasedOnVisitors);
    chosen->setChecked(true);
    QAction* button = Action(TMainAction::SwitchSessionBase);
    button->setText(byTimeout ? "IP/Timeout" : "IP only");
    button->setIcon(chosen->icon());
    Settings().SetValue("LastSessionType", byTimeout ? 0 : 1);
    if (CurrentModel && GetActiveReportManager().GetActiveReport()) {
        CurrentModel->Sessions =
            byTimeout ? CurrentModel->TimedSessions.get() : CurrentModel->ClientSessions.get();
        RefreshShownReport();
    }
}

void TQuarryMain::SetSessionView(int view) {
    // view indexes SessionViewActions. The switch button takes the chosen text without its '&'
    // accelerators, so a text "&All" shows as "All".
    QAction* chosen = Action(SessionViewActions[static_cast<std::size_t>(view)]);
    chosen->setChecked(true);
    QAction* button = Action(TMainAction::SwitchSessionType);
    button->setText(chosen->text().remove('&'));
    button->setIcon(chosen->icon());
    Settings().SetValue("LastSpiderFilter", view);
    // The global session view is set even when no report is shown, so the next report built uses
    // it.
    qfo::SetSessionView(static_cast<TSessionView>(view));
    if (GetActiveReportManager().GetActiveReport())
        RefreshShownReport();
}

void TQuarryMain::RefreshShownReport() {
    // EAbort ends a refresh quietly. Other standard exceptions are shown, so a failed refresh is
    // reported instead of leaving the action's handler.
    try {
        GetActiveReportManager().Refresh();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
}

} // namespace qfo
