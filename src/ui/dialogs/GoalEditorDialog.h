#pragma once

#include "reports/Goals.h"
#include "reports/StemParameter.h"

#include <QDialog>
#include <memory>

namespace Ui {
class GoalEditorDialog;
}

namespace qfo {

struct TAppServices;
class TParameterPageForm;

// The goals: add, delete, reorder, rename, mark global, and define each on a "File" page. Every edit acts on
// a working copy, which OK hands back.
class TGoalEditorDialog final : public QDialog {
    Q_OBJECT
public:
    TGoalEditorDialog(QWidget* parent, const TGoalList& goals, TAppServices& services);
    ~TGoalEditorDialog() override;

    const TGoalList& WorkingGoals() const { return goals_; }
    void FillGoals();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TGoalItem* Selected() const { return selected_ >= 0 ? goals_.GetItem(selected_) : nullptr; }
    void SelectGoal(int index);
    void PageChanged();
    void NewGoal();
    void DeleteGoal();
    void MoveGoal(int by);
    void UpdateButtons();

    std::unique_ptr<Ui::GoalEditorDialog> ui_;
    TAppServices& services_;
    TGoalList goals_;
    TStemParameter page_;
    TParameterPageForm* form_ = nullptr;
    int selected_ = -1;
    bool selecting_ = false;
};

// The goal editor on the goals; on OK they become the edited ones. True when OK was chosen.
bool ShowGoalEditor(QWidget* parent, TGoalList& goals, TAppServices& services);

} // namespace qfo
