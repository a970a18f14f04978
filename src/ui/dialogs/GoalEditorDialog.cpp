#include "ui/dialogs/GoalEditorDialog.h"

#include "model/Mask.h"
#include "model/Wildcards.h"
#include "reports/ParamList.h"
#include "ui/parameters/ParameterPageForm.h"
#include "ui/parameters/ParameterPageForms.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui_GoalEditorDialog.h"

#include <QKeyEvent>

namespace qfo {
namespace {

// Whether every mask of a goal's file wildcards is well formed (entries split at blanks, commas and
// semicolons, each optionally after "+" or "-").
bool FileMasksValid(const std::string& definition) {
    const std::string files(TParamList::FromText(definition).Value("VISITEDFILE"));
    std::size_t start = 0;
    while (start <= files.size()) {
        const std::size_t end = std::min(files.find_first_of(" ,;", start), files.size());
        std::string_view entry = std::string_view(files).substr(start, end - start);
        if (entry.starts_with('+') || entry.starts_with('-'))
            entry.remove_prefix(1);
        if (!IsValidMask(CleanMask(entry)))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

TGoalEditorDialog::TGoalEditorDialog(QWidget* parent, const TGoalList& goals, TAppServices& services)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::GoalEditorDialog>())
    , services_(services) {
    ui_->setupUi(this);
    goals_.Assign(goals);
    form_ = new TParameterPageForm([this] { PageChanged(); }, ui_->StemParameter1);
    AddPageControls(*form_, page_, nullptr);
    ui_->StemParameter1->layout()->addWidget(form_);

    connect(ui_->cbGoals, &QComboBox::activated, this, &TGoalEditorDialog::SelectGoal);
    connect(ui_->cbGoals, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (selecting_ || !Selected())
            return;
        Selected()->Name = ToStdString(text);
        ui_->cbGoals->setItemText(selected_, text);
    });
    connect(ui_->CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        if (Selected())
            Selected()->IsGlobal = on;
    });
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TGoalEditorDialog::NewGoal);
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, &TGoalEditorDialog::DeleteGoal);
    connect(ui_->SpeedButton3, &QToolButton::clicked, this, [this] { MoveGoal(-1); });
    connect(ui_->SpeedButton4, &QToolButton::clicked, this, [this] { MoveGoal(1); });
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TGoalEditorDialog::~TGoalEditorDialog() = default;

void TGoalEditorDialog::FillGoals() {
    selecting_ = true;
    ui_->cbGoals->clear();
    for (int i = 0; i < goals_.Count(); ++i)
        ui_->cbGoals->addItem(ToQString(goals_.GetItem(i)->Name));
    selecting_ = false;
    SelectGoal(goals_.Count() > 0 ? 0 : -1);
}

void TGoalEditorDialog::SelectGoal(int index) {
    selecting_ = true;
    selected_ = index;
    ui_->cbGoals->setCurrentIndex(index);
    if (index < 0)
        ui_->cbGoals->setEditText({});
    TParamList list;
    if (TGoalItem* goal = Selected()) {
        ui_->CheckBox1->setChecked(goal->IsGlobal);
        list = TParamList::FromText(goal->Definition);
    } else {
        ui_->CheckBox1->setChecked(false);
    }
    page_.LoadFrom(list);
    form_->Load();
    // The definition is always what the page writes, in its normal form.
    TParamList written;
    page_.SaveTo(written);
    if (TGoalItem* goal = Selected())
        goal->Definition = written.Text();
    selecting_ = false;
    UpdateButtons();
}

void TGoalEditorDialog::PageChanged() {
    TGoalItem* goal = Selected();
    if (!goal || selecting_)
        return;
    TParamList list;
    page_.SaveTo(list);
    goal->Definition = list.Text();
}

void TGoalEditorDialog::NewGoal() {
    goals_.Add(std::make_unique<TGoalItem>(goals_.GetNewGoalName(), std::string()));
    selecting_ = true;
    ui_->cbGoals->addItem(ToQString(goals_.GetItem(goals_.Count() - 1)->Name));
    selecting_ = false;
    SelectGoal(goals_.Count() - 1);
}

void TGoalEditorDialog::DeleteGoal() {
    if (Selected() && services_.Prompter.AskYesNo("Are you sure you want to delete selected goal?")) {
        const int index = selected_;
        goals_.Delete(index);
        selecting_ = true;
        ui_->cbGoals->removeItem(index);
        selecting_ = false;
        SelectGoal(goals_.Count() == 0 ? -1 : std::min(index, goals_.Count() - 1));
    }
    UpdateButtons();
}

void TGoalEditorDialog::MoveGoal(int by) {
    const int from = selected_;
    const int to = from + by;
    if (from < 0 || to < 0 || to >= goals_.Count())
        return;
    TGoalList reordered;
    for (int i = 0; i < goals_.Count(); ++i) {
        const int source = i == to ? from : i == from ? to : i;
        auto copy = std::make_unique<TGoalItem>();
        copy->Assign(*goals_.GetItem(source));
        reordered.Add(std::move(copy));
    }
    goals_.Assign(reordered);
    selecting_ = true;
    const QString text = ui_->cbGoals->itemText(from);
    ui_->cbGoals->removeItem(from);
    ui_->cbGoals->insertItem(to, text);
    selecting_ = false;
    SelectGoal(to);
}

void TGoalEditorDialog::UpdateButtons() {
    const bool selected = selected_ >= 0;
    ui_->CheckBox1->setEnabled(selected);
    form_->setEnabled(selected);
    ui_->SpeedButton2->setEnabled(selected);
    ui_->SpeedButton3->setEnabled(selected && selected_ > 0);
    ui_->SpeedButton4->setEnabled(selected && selected_ < goals_.Count() - 1);
}

void TGoalEditorDialog::accept() {
    // A goal with a malformed file mask would match nothing.
    for (int i = 0; i < goals_.Count(); ++i)
        if (!FileMasksValid(goals_.GetItem(i)->Definition)) {
            services_.Prompter.ShowError("Invalid mask in the file wildcards of goal \"" +
                                         goals_.GetItem(i)->Name + "\"");
            SelectGoal(i);
            return;
        }
    QDialog::accept();
}

void TGoalEditorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, GoalEditorHelp);
    else
        QDialog::keyPressEvent(event);
}

bool ShowGoalEditor(QWidget* parent, TGoalList& goals, TAppServices& services) {
    TGoalEditorDialog dialog(parent, goals, services);
    dialog.FillGoals();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    goals.Assign(dialog.WorkingGoals());
    return true;
}

} // namespace qfo
