/*
 * Opens the window's dialogs (project properties, options, the goal editor, the reference-data
 * editors and host resolving) and carries their results into the rest of the window. Each editor
 * reports whether something was accepted, and the window acts only then. It reopens and analyses
 * the project after a properties change, re-applies fonts and panes after an options change, or
 * stores and evaluates the goals after an edit. GoalsChanged is the shared path for every goal
 * change, whether it comes from the goal editor or from AddGoal: it saves the goals file, marks
 * the project modified and evaluates the goals when a model is loaded.
 */
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "reports/Goals.h"
#include "reports/LogItemsReport.h"
#include "reports/ReportManager.h"
#include "ui/dialogs/DataFileEditorDialog.h"
#include "ui/dialogs/GoalEditorDialog.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/dialogs/ProjectPropertiesDialog.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/mainwindow/ProjectSession.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportTreePanel.h"
#include "ui/resolving/ResolvingForm.h"
#include "ui/resolving/ResolvingProgress.h"

#include <QAction>
#include <QTableView>
#include <QTreeWidget>

namespace qfo {

// The two callbacks let the properties dialog save through the session, to the project's own file
// or to a new one. A true result means the properties were accepted, so the project is opened
// again in Analyse mode, which skips the open-mode question.
void TQuarryMain::EditProperties() {
    const TProjectSaving saving{[this] { session_->FileSave(); }, [this] { session_->FileSaveAs(); }};
    if (EditProjectProperties(this, CurrentProject, *settings_, services_, saving))
        OpenProject(TOpenMode::Analyse);
}

// A cancelled options dialog changes nothing in the window.
void TQuarryMain::EditOptions() {
    if (!ShowOptions(this, TOptionsDialog::GeneralPage, *settings_, services_))
        return;
    // The dialog may have changed the stored SplitPanes value, so the toggle is synced from the
    // settings before the panes are arranged again.
    Action(TMainAction::SplitPanes)->setChecked(VarToBool(settings_->Values().GetValue("SplitPanes")));
    treePanel_->ApplyReportFont();
    ArrangePanes();
    // With no shown report there is no list font or computed rows to update.
    TReport* report = GetActiveReportManager().GetActiveReport();
    if (!report)
        return;
    // Only list frames take the tree's font; other frames keep their own.
    if (auto* frame = dynamic_cast<TReportListFrame*>(report->GetReportFrame()))
        frame->List()->setFont(treePanel_->Tree()->font());
    // The hits report reads options into its rows as it computes.
    if (report->Params.Value("REPORTTYPE") == TLogItemsReport::ReportType)
        RefreshShownReport();
}

// An accepted edit is stored and evaluated by GoalsChanged. The shown report is then recomputed
// only when a model is loaded, because without one there is nothing to evaluate.
void TQuarryMain::EditGoals() {
    if (!ShowGoalEditor(this, goals_, services_))
        return;
    GoalsChanged();
    if (CurrentModel)
        RefreshShownReport();
}

bool TQuarryMain::AddGoal(const std::string& definition) {
    // The suggested name is the prompt's starting text, and InputQuery writes the entry back into
    // it. False means the user cancelled, and the goal list is left untouched.
    std::string name = goals_.GetNewGoalName();
    if (!services_.Prompter.InputQuery("Goal name", "Enter goal name", name))
        return false;
    goals_.Add(std::make_unique<TGoalItem>(name, definition));
    GoalsChanged();
    return true;
}

// A failed save is shown, but it does not stop the project flag or the evaluation below.
void TQuarryMain::GoalsChanged() {
    try {
        goals_.Save(GetGoalsFileName(), &CurrentProject);
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    // Stored or not, the goals in use changed: the sessions' flags and the project follow them.
    ProjectModified = true;
    if (CurrentModel)
        goals_.EvaluateGoals(*CurrentModel);
}

void TQuarryMain::EditReferenceFile(std::size_t use) {
    // use indexes DataFileUses() in the same order as the actions wired in ConnectDialogActions.
    // Only an accepted edit of the spider list refreshes the shown report.
    const TDataFileUse& edited = DataFileUses()[use];
    if (EditDataFile(this, edited, services_) && edited.IsSpiderList)
        RefreshShownReport();
}

void TQuarryMain::ResolveItem(TResolvedDomainItem& entry) {
    qfo::ResolveItem(this, services_, entry);
}

// Each lambda captures its own index as the data-file use it edits. For example, OS edits use 0,
// Status edits use 3 and SpiderDomains edits use 5, so this array must keep the uses' order.
void TQuarryMain::ConnectDialogActions() {
    On(TMainAction::FileProperties, [this] { EditProperties(); });
    On(TMainAction::Options, [this] { EditOptions(); });
    On(TMainAction::EditGoals, [this] { EditGoals(); });
    On(TMainAction::HostResolving, [this] { ShowResolvingForm(this, services_); });
    // In the order of the data-file uses.
    const TMainAction dataFileActions[] = {
        TMainAction::OS,     TMainAction::UserAgent,  TMainAction::SearchEngines,
        TMainAction::Status, TMainAction::SpiderList, TMainAction::SpiderDomains};
    for (std::size_t use = 0; use < std::size(dataFileActions); ++use)
        On(dataFileActions[use], [this, use] { EditReferenceFile(use); });
}

} // namespace qfo
