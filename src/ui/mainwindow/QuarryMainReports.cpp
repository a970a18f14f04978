// The report tree, the report tabs and their history.
#include "model/HitStore.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "platform/Errors.h"
#include "reports/Report.h"
#include "reports/ReportHelpTexts.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "ui/mainwindow/DebugParam.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportFrameTraits.h"
#include "ui/mainwindow/ReportTabs.h"
#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/mainwindow/ReportTreePanel.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>

namespace qfo {

// Returns null when no view factory has been set; otherwise the factory gets the report type, the
// report and both the report panel and the parameter panel.
std::unique_ptr<TReportView> TQuarryMain::CreateReportView(std::string_view reportType, TReport& report) {
    return viewFactory_ ? viewFactory_(reportType, report, {reportPanel_, parameterPanel_}) : nullptr;
}

int TQuarryMain::TreeImageIndex(int reportIndex) const {
    return treePanel_->ImageIndex(reportIndex);
}

std::string TQuarryMain::ReportHelpText(int reportIndex) const {
    return std::string(qfo::ReportHelpText(reportIndex));
}

bool TQuarryMain::ShowReportInfo() const {
    return VarToBool(GetRegistryCenter().Values().GetValue("ShowReportInfo"));
}

bool TQuarryMain::CtrlHeld() const {
    return treePanel_->CtrlHeld();
}

bool TQuarryMain::NewTabOnce() const {
    return treePanel_->NewTabOnce();
}

void TQuarryMain::ClearNewTabOnce() {
    treePanel_->ClearNewTabOnce();
}

void TQuarryMain::SetNewTabOnce() {
    treePanel_->SetNewTabOnce();
}

const TBookmarkList& TQuarryMain::Bookmarks() const {
    return treePanel_->Bookmarks();
}

int TQuarryMain::SelectedNodeIndex() const {
    return treePanel_->SelectedNodeIndex();
}

void TQuarryMain::ReportMenuClick(int index) {
    treePanel_->Choose(index);
}

void TQuarryMain::PopupReportMenu(int index, const QPoint& globalPosition) {
    treePanel_->PopupNodeMenu(index, globalPosition);
}

// The goals loader returns a warning string instead of failing, so a bad goals file is reported to
// the user and the bookmarks are still reloaded afterwards.
void TQuarryMain::ReloadGoalsAndBookmarks() {
    const std::string warning = goals_.Load(GetGoalsFileName(), &CurrentProject);
    if (!warning.empty())
        services_.Prompter.ShowWarning(warning);
    treePanel_->ReloadBookmarks();
}

// Builds the parameters for the next report from the report shown in the active tab, which may be
// null, and from whether the caller asked to keep the current parameters.
TParamList TQuarryMain::NewReportParams(bool keepParameters) const {
    return OpeningParams(GetActiveReportManager().GetActiveReport(), keepParameters);
}

// The index is tried first as a report node and then as a bookmark; an index that matches neither
// does nothing. With newTab, the tab is added before anything is shown, and SkipNewTabOnce is set
// so the report manager does not open another tab for this selection.
void TQuarryMain::SelectReport(int index, bool keepParameters, bool newTab) {
    if (newTab) {
        NewReportTab();
        TReportManager::SkipNewTabOnce = true;
    }
    // EAbort ends the selection silently; any other std::exception from the lookup or from showing
    // the report becomes an error message instead of leaving this method.
    try {
        if (const TReportNode* node = FindReportNode(index)) {
            // Nodes that open no report are ignored.
            if (!node->OpensReport())
                return;
            TParamList list = NewReportParams(keepParameters);
            SetReportNodeParams(index, list);
            GetActiveReportManager().ShowReport(list);
        } else if (const TBookmarkItem* bookmark = treePanel_->BookmarkAt(index)) {
            OpenBookmark(*bookmark, index, keepParameters);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    // Cleared after the report is shown, so later ShowReport calls are not affected by this
    // selection.
    TReportManager::SkipNewTabOnce = false;
}

// Works like a node selection, but the parameters come from the bookmark together with the node
// index it belongs to.
void TQuarryMain::OpenBookmark(const TBookmarkItem& bookmark, int nodeIndex, bool keepParameters) {
    TParamList list = NewReportParams(keepParameters);
    SetBookmarkParams(bookmark, nodeIndex, list);
    GetActiveReportManager().ShowReport(list);
}

// Report state and history belong to each tab, so the helpers below all go through the active
// tab's manager.
TReportManager& TQuarryMain::GetActiveReportManager() const {
    return reportTabs_->Active();
}

int TQuarryMain::ReportTabCount() const {
    return reportTabs_->Count();
}

const TReport* TQuarryMain::ActiveReport() const {
    return GetActiveReportManager().GetActiveReport();
}

TReportManager& TQuarryMain::NewReportTab() {
    return reportTabs_->Add();
}

void TQuarryMain::CloseActiveTab() {
    reportTabs_->CloseActive();
}

// Runs after a report has been displayed. It syncs the debug parameter view, the tree selection
// and the tab captions and icon, then hides the home screen. UpdateActions runs last so the
// enabled states reflect the new report and its history.
void TQuarryMain::ReportShown(TReport& report, int reportIndex) {
    debugParams_->ShowParams(&report.Params);
    treePanel_->ShowSelected(reportIndex);
    reportTabs_->NameTabsOf(report, ReportTreeIcon(TreeImageIndex(reportIndex)));
    ShowHomeScreen(false);
    ShowPageTaggingHint();
    AdvanceTutorial(report);
    UpdateActions();
}

// The prompt appears only for the first report in a fresh tab. A model must be loaded, have no
// TagImageStem and hold more than 100 hits: at 100 hits nothing is shown, at 101 it is. Neither
// setting may be set, node 0 must be selected and the tab must have no back or forward history.
void TQuarryMain::ShowPageTaggingHint() {
    TKeyValues& settings = GetRegistryCenter().Values();
    const TReportManager& manager = GetActiveReportManager();
    if (!CurrentModel || CurrentModel->TagImageStem || CurrentModel->Hits->Count() <= 100 ||
        VarToBool(settings.GetValue("DontShowHybridWarning")) || VarToBool(settings.GetValue("TutStart")) ||
        SelectedNodeIndex() != 0 || manager.CanGoBack() || manager.CanGoForward())
        return;
    bool dontWarnAgain = false;
    if (services_.Prompter.AskPageTagging(dontWarnAgain) == TPageTaggingAnswer::MoreInformation)
        ShowHelp(1770);
    // The checkbox state is stored whatever the answer was, so ticking it stops later prompts even
    // when the user asked for more information.
    settings.SetValue("DontShowHybridWarning", dontWarnAgain);
}

void TQuarryMain::ShowHelp(int context) {
    ShowHelpTopic(services_, context);
}

// Skipped while busy or when there is no tab to read from.
void TQuarryMain::UpdateActions() {
    if (ReportTabCount() == 0 || busy_)
        return;
    const TReportManager& manager = GetActiveReportManager();
    TReport* report = manager.GetActiveReport();
    const bool shown = report != nullptr;
    Action(TMainAction::Back)->setEnabled(manager.CanGoBack());
    Action(TMainAction::Forward)->setEnabled(manager.CanGoForward());
    Action(TMainAction::RefreshReport)->setEnabled(shown);
    // GetReportFrame is checked for null before IsList is called; search needs a shown list report
    // whose search is enabled.
    const bool searchable = shown && report->GetReportFrame() && report->GetReportFrame()->IsList() &&
                            ReportSearchEnabled(*report);
    for (TMainAction find : {TMainAction::Find, TMainAction::FindNext, TMainAction::FindPrev})
        Action(find)->setEnabled(searchable);
    treePanel_->Tree()->setEnabled(shown);
    parameterPanel_->setEnabled(shown);
    for (TMainAction action : {TMainAction::AddBookmark, TMainAction::Export, TMainAction::SendByEmail,
                               TMainAction::CopyToClipboardMenu, TMainAction::PrintReport})
        Action(action)->setEnabled(shown);
    const bool bookmark = treePanel_->BookmarkSelected();
    for (TMainAction action :
         {TMainAction::UpdateBookmark, TMainAction::EditBookmark, TMainAction::DeleteBookmark})
        Action(action)->setEnabled(bookmark);
    // The clipboard is only read when UpdateActions runs, so this state holds until the next
    // update.
    Action(TMainAction::AnalyzeFromClipboard)->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    tabs_->setVisible(shown);
    // With one tab left, the close action is disabled, so the last tab cannot be closed this way.
    Action(TMainAction::TabClose)->setEnabled(ReportTabCount() > 1);
    reportTabs_->UpdateHistoryMenus();
}

// Only events for widgets inside this window are handled, and none while busy. The back and
// forward mouse buttons and the back, forward and refresh keys map to main actions; Enter is
// handled only inside the parameter panel.
bool TQuarryMain::HandleNavigation(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || busy_)
        return false;
    // Returns true even when the action is disabled, so the event is consumed and never reaches
    // the widget.
    const auto run = [this](TMainAction action) {
        if (Action(action)->isEnabled())
            Action(action)->trigger();
        return true;
    };
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == ::Qt::BackButton)
            return run(TMainAction::Back);
        if (button == ::Qt::ForwardButton)
            return run(TMainAction::Forward);
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case ::Qt::Key_Back:
        return run(TMainAction::Back);
    case ::Qt::Key_Forward:
        return run(TMainAction::Forward);
    case ::Qt::Key_Refresh:
        return run(TMainAction::RefreshReport);
    case ::Qt::Key_Return:
    case ::Qt::Key_Enter:
        // Enter in a parameter page applies the parameters; the focus stays where it was.
        if (parameterPanel_->isAncestorOf(widget)) {
            RefreshShownReport();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Navigation is checked first, then mouse handling in the tree panel, then clicks on the tab bar;
// everything else goes to the base class.
bool TQuarryMain::eventFilter(QObject* watched, QEvent* event) {
    if (HandleNavigation(watched, event))
        return true;
    if (treePanel_->HandleMouse(watched, event))
        return true;
    if (event->type() == QEvent::MouseButtonPress && watched == tabs_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int tab = tabs_->tabAt(mouse->position().toPoint());
        if (mouse->button() == ::Qt::RightButton && tab >= 0) {
            // The clicked tab becomes current before the menu pops up, so the menu is shown for
            // the tab under the pointer.
            tabs_->setCurrentIndex(tab);
            tabMenu_->popup(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == ::Qt::MiddleButton) {
            // A middle click anywhere on the bar triggers the TabClose action.
            Action(TMainAction::TabClose)->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qfo
