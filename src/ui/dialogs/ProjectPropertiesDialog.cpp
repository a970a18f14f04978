/*
 * Edits a project's properties in a dialog. The constructor builds the controls, loads
 * recent-value histories from settings into the combo boxes and wires the signals. It then calls
 * FillControls, which copies the project into the controls with filling_ set, so the handlers
 * neither mark the dialog modified nor write back. Check boxes, time correction and location edits
 * write to the project at once. The period, text fields and rewrite rules reach it only through
 * ApplyFields, after ApplyChecked validates the global filters, from Save, Save As or accept.
 * accept may also warn about an empty file filter, raises ProjectModified and writes the histories
 * back to settings.
 */
#include "ui/dialogs/ProjectPropertiesDialog.h"

#include "model/Mask.h"
#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "model/Wildcards.h"
#include "ui/dialogs/FileTypePickerDialog.h"
#include "ui/dialogs/FilterEditorDialog.h"
#include "ui/dialogs/LogLocationDialog.h"
#include "ui/mainwindow/TutorialBalloon.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RowGrid.h"
#include "ui_ProjectPropertiesDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <cmath>

namespace qfo {
namespace {

// Settings key stems of the recent lists, in TRecentList order. Each key is a stem plus a number
// from 1 to RecentCapacity, for example "QFODomains3".
constexpr const char* RecentStems[] = {"QFOFolders",        "QFODomains",     "QFOIndex",
                                       "QFOFileFilter",     "QFOHostFilter",  "QFOQueryFilter",
                                       "QFOReferrerFilter", "QFOStatusFilter"};
constexpr int RecentCapacity = 20;

// Origin of the TDateTime day count: day 0 is 30 December 1899, so day 2 is 1 January 1900.
const QDate DayZero(1899, 12, 30);

QDate ToDate(TDateTime day) {
    // floor drops the time of day, rounding down also for negative values: -0.5 gives day -1,
    // which is 29 December 1899.
    return DayZero.addDays(static_cast<qint64>(std::floor(day)));
}

TDateTime FromDate(const QDate& date) {
    // Whole days only; the result carries no time of day.
    return static_cast<TDateTime>(DayZero.daysTo(date));
}

TDateTime Today() {
    // Drops the time of day from Now, leaving the current day's whole-day value.
    return std::trunc(Now());
}

} // namespace

TProjectPropertiesDialog::TProjectPropertiesDialog(QWidget* parent, TQFOFile& project,
                                                   TRegistryCenter& settings, TAppServices& services,
                                                   TProjectSaving saving)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::ProjectPropertiesDialog>())
    , project_(project)
    , settings_(settings)
    , services_(services)
    , saving_(std::move(saving)) {
    ui_->setupUi(this);
    ui_->PageControl1->setCurrentIndex(0);
    ui_->RewriteGrid->horizontalHeader()->setStretchLastSection(true);
    ui_->RewriteGrid->horizontalHeader()->setDefaultSectionSize(260);
    ui_->RewriteGrid->verticalHeader()->hide();
    // The row numbers are hidden, but the rows still get one fixed text-line height.
    ui_->RewriteGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    rewrites_ = new TRowGrid(*ui_->RewriteGrid, services.Prompter);
    // Runs before any signal is connected and before FillControls. Adding items to an editable
    // combo can put the first item into its edit text; FillControls then overwrites that with the
    // project's value, and no Changed fires meanwhile.
    ReadRecentLists();

    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->HelpBtn, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(services_, ProjectPropertiesHelp); });
    connect(ui_->SaveBtn, &QPushButton::clicked, this, [this] { SaveProject(false); });
    connect(ui_->SaveAsBtn, &QPushButton::clicked, this, [this] { SaveProject(true); });

    connect(ui_->AddBtn, &QPushButton::clicked, this, &TProjectPropertiesDialog::AddLocation);
    connect(ui_->EditBtn, &QPushButton::clicked, this, &TProjectPropertiesDialog::EditLocation);
    connect(ui_->CopyBtn, &QPushButton::clicked, this, &TProjectPropertiesDialog::CopyLocation);
    connect(ui_->RemoveBtn, &QPushButton::clicked, this, &TProjectPropertiesDialog::RemoveLocations);
    connect(ui_->FilesLB, &QListWidget::itemDoubleClicked, this, &TProjectPropertiesDialog::EditLocation);
    connect(ui_->FilesLB, &QListWidget::itemSelectionChanged, this, &TProjectPropertiesDialog::UpdateButtons);
    // Remove, Edit and Copy are enabled only while some location is selected. The menu is rebuilt
    // on each request, so it always reflects the current selection.
    connect(ui_->FilesLB, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const bool selected = !ui_->FilesLB->selectedItems().isEmpty();
        menu.addAction("&Add", this, &TProjectPropertiesDialog::AddLocation);
        menu.addAction("&Remove", QKeySequence(Qt::Key_Delete), this,
                       &TProjectPropertiesDialog::RemoveLocations)
            ->setEnabled(selected);
        menu.addAction("&Edit", this, &TProjectPropertiesDialog::EditLocation)->setEnabled(selected);
        menu.addAction("&Copy", this, &TProjectPropertiesDialog::CopyLocation)->setEnabled(selected);
        menu.addSeparator();
        menu.addAction("&Select All", QKeySequence(Qt::CTRL | Qt::Key_A), ui_->FilesLB,
                       &QListWidget::selectAll);
        // The request position is in viewport coordinates, so it is mapped to global from the
        // viewport rather than from the list widget.
        menu.exec(ui_->FilesLB->viewport()->mapToGlobal(at));
    });
    ui_->FilesLB->installEventFilter(this);

    // Each toggle shows only the controls of the chosen period mode. While filling, Changed
    // ignores the toggle.
    for (QRadioButton* radio : {ui_->ReadAllRB, ui_->ReadLastRB, ui_->ReadBetweenRB})
        connect(radio, &QRadioButton::toggled, this, [this] {
            UpdatePeriodControls();
            Changed();
        });
    connect(ui_->LastDaysSE, &QSpinBox::valueChanged, this, &TProjectPropertiesDialog::Changed);
    connect(ui_->StartDTP, &QDateEdit::dateChanged, this, &TProjectPropertiesDialog::Changed);
    connect(ui_->StopDTP, &QDateEdit::dateChanged, this, &TProjectPropertiesDialog::Changed);
    for (QComboBox* combo : {ui_->QFODomainE, ui_->QFOIndexFileE, ui_->FileFilterE, ui_->HostFilterE,
                             ui_->QueryFilterE, ui_->ReferrerFilterE, ui_->StatusFilterE})
        connect(combo, &QComboBox::editTextChanged, this, &TProjectPropertiesDialog::Changed);
    for (QSpinBox* spin : {ui_->HourSE, ui_->MinSE})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (filling_)
                return;
            // The time correction is in days: hours/24 plus minutes/1440. For example, 2 h 30 min
            // give 0.0833 + 0.0208 = 0.1042. It is written to the project at once and marks the
            // dialog modified.
            project_.SetTimeCorrection(ui_->HourSE->value() / 24.0 + ui_->MinSE->value() / 1440.0);
            Changed();
        });
    // Connects a check box to a TQFOFile setter through a member pointer. Each toggle goes
    // straight to the project, except while filling, and does not call Changed.
    const auto immediate = [this](QCheckBox* box, void (TQFOFile::*set)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
            if (!filling_)
                (project_.*set)(on);
        });
    };
    immediate(ui_->ConvertToLowerCB, &TQFOFile::SetConvertToLower);
    immediate(ui_->QueryAsFilenameCB, &TQFOFile::SetQueryAsFilename);
    immediate(ui_->MultipleSitesCB, &TQFOFile::SetMultipleSites);
    immediate(ui_->AutoResolveIPsCB, &TQFOFile::SetAutoResolveIPs);
    immediate(ui_->RemoveZeroBandwidthCB, &TQFOFile::SetRemoveZeroBandwidth);

    connect(ui_->FileFilterBtn, &QPushButton::clicked, this, [this] { EditFilterOf(ui_->FileFilterE); });
    connect(ui_->HostFilterBtn, &QPushButton::clicked, this, [this] { EditFilterOf(ui_->HostFilterE); });
    connect(ui_->QueryFilterBtn, &QPushButton::clicked, this, [this] { EditFilterOf(ui_->QueryFilterE); });
    connect(ui_->ReferrerFilterBtn, &QPushButton::clicked, this,
            [this] { EditFilterOf(ui_->ReferrerFilterE); });
    connect(ui_->StatusFilterBtn, &QPushButton::clicked, this, [this] { EditFilterOf(ui_->StatusFilterE); });
    connect(ui_->FileTypesLink, &QLabel::linkActivated, this, &TProjectPropertiesDialog::PickFileTypes);
    connect(ui_->NewRowBtn, &QPushButton::clicked, rewrites_, &TRowGrid::NewRow);
    connect(ui_->DeleteRowBtn, &QPushButton::clicked, rewrites_, &TRowGrid::DeleteRow);

    // Runs last, so every connection already exists; the filling_ flag keeps those connections
    // from acting on the values it sets.
    FillControls();
}

TProjectPropertiesDialog::~TProjectPropertiesDialog() = default;

void TProjectPropertiesDialog::ReadRecentLists() {
    const TKeyValues& values = settings_.Values();
    // Every list reads all RecentCapacity keys, numbered from 1, including empty entries.
    for (int list = 0; list < RecentListCount; ++list)
        for (int number = 1; number <= RecentCapacity; ++number)
            recent_[list].Add(VarToStr(values.GetValue(RecentStems[list] + std::to_string(number))));
    // The Folders list has no combo, so its slot is null and the loop starts at 1. That history
    // goes only to the location editor.
    const std::array<QComboBox*, RecentListCount> combos{
        nullptr,          ui_->QFODomainE,   ui_->QFOIndexFileE,   ui_->FileFilterE,
        ui_->HostFilterE, ui_->QueryFilterE, ui_->ReferrerFilterE, ui_->StatusFilterE};
    for (int list = 1; list < RecentListCount; ++list)
        for (const std::string& line : recent_[list].Lines())
            if (!line.empty())
                combos[list]->addItem(ToQString(line));
}

void TProjectPropertiesDialog::UpdateRecentLists() {
    // List rows are read as project location indices, which FillFiles keeps aligned. Only
    // locations typed "Local" in one of three spellings feed the folder history.
    for (int row = 0; row < ui_->FilesLB->count(); ++row) {
        std::string type = project_.GetLocation(row).GetLocationType();
        if (type != "Local" && type != "LOCAL" && type != "local")
            continue;
        const std::string line = ToStdString(ui_->FilesLB->item(row)->text());
        const auto slash = line.rfind('/');
        recent_[Folders].AddRecent((slash == std::string::npos ? std::string() : line.substr(0, slash + 1)) +
                                   "*.*");
    }
    const std::pair<TRecentList, QComboBox*> texts[] = {
        {Domains, ui_->QFODomainE},        {Index, ui_->QFOIndexFileE},
        {FileFilter, ui_->FileFilterE},    {HostFilter, ui_->HostFilterE},
        {QueryFilter, ui_->QueryFilterE},  {ReferrerFilter, ui_->ReferrerFilterE},
        {StatusFilter, ui_->StatusFilterE}};
    // Each non-empty current combo text is added to its own history through AddRecent.
    for (const auto& [list, combo] : texts)
        if (!combo->currentText().isEmpty())
            recent_[list].AddRecent(ToStdString(combo->currentText()));
}

void TProjectPropertiesDialog::WriteRecentLists() {
    TKeyValues& values = settings_.Values();
    // Writes all RecentCapacity keys of every list. Keys past a list's count get empty strings, so
    // entries left over from a longer list are cleared.
    for (int list = 0; list < RecentListCount; ++list)
        for (int i = 0; i < RecentCapacity; ++i)
            values.SetValue(RecentStems[list] + std::to_string(i + 1),
                            i < recent_[list].Count() ? recent_[list][i] : std::string());
}

void TProjectPropertiesDialog::FillControls() {
    filling_ = true;
    FillFiles();
    const TDateTime today = Today();
    // A positive day count wins over ReadBetween. The date edits still get the matching span: with
    // 7 days, they show today minus 6 through today.
    if (const int lastDays = project_.GetLastDays(); lastDays >= 1) {
        ui_->ReadLastRB->setChecked(true);
        ui_->LastDaysSE->setValue(lastDays);
        ui_->StartDTP->setDate(ToDate(today - lastDays + 1));
        ui_->StopDTP->setDate(ToDate(today));
    } else if (project_.GetReadBetween()) {
        ui_->ReadBetweenRB->setChecked(true);
        try {
            ui_->StartDTP->setDate(ToDate(project_.GetStartDate(today)));
            // The stored stop date is shown one day earlier. If either getter throws, both edits
            // fall back to today.
            ui_->StopDTP->setDate(ToDate(project_.GetStopDate(today) - 1));
        } catch (const std::exception&) {
            ui_->StartDTP->setDate(ToDate(today));
            ui_->StopDTP->setDate(ToDate(today));
        }
    } else {
        ui_->ReadAllRB->setChecked(true);
        ui_->StartDTP->setDate(ToDate(today));
        ui_->StopDTP->setDate(ToDate(today));
    }
    UpdatePeriodControls();
    ui_->QFODomainE->setEditText(ToQString(project_.GetOwnDomain()));
    ui_->QFOIndexFileE->setEditText(ToQString(project_.GetIndexFile()));
    ui_->FileFilterE->setEditText(ToQString(project_.GetFileFilter()));
    ui_->HostFilterE->setEditText(ToQString(project_.GetHostFilter()));
    ui_->QueryFilterE->setEditText(ToQString(project_.GetQueryFilter()));
    ui_->ReferrerFilterE->setEditText(ToQString(project_.GetReferrerFilter()));
    ui_->StatusFilterE->setEditText(ToQString(project_.GetStatusFilter()));
    // Turns the correction in days into rounded whole minutes. For example, 0.1042 × 1440 = 150
    // gives 2 h 30 min. Since / and % truncate toward zero, -90 minutes gives -1 h and -30 min.
    const auto minutes = std::llround(project_.GetTimeCorrection() * 1440);
    ui_->HourSE->setValue(static_cast<int>(minutes / 60));
    ui_->MinSE->setValue(static_cast<int>(minutes % 60));
    ui_->ConvertToLowerCB->setChecked(project_.GetConvertToLower());
    ui_->QueryAsFilenameCB->setChecked(project_.GetQueryAsFilename());
    ui_->MultipleSitesCB->setChecked(project_.GetMultipleSites());
    ui_->AutoResolveIPsCB->setChecked(project_.GetAutoResolveIPs());
    ui_->RemoveZeroBandwidthCB->setChecked(project_.GetRemoveZeroBandwidth());
    const int rules = project_.GetNumberOfURIReplacements();
    // Keeps at least one row, so a rule can be typed into an empty grid.
    ui_->RewriteGrid->setRowCount(std::max(rules, 1));
    for (int i = 0; i < rules; ++i) {
        const TURIReplacement rule = project_.GetURIReplacement(i);
        ui_->RewriteGrid->setItem(i, 0, new QTableWidgetItem(ToQString(rule.Search)));
        ui_->RewriteGrid->setItem(i, 1, new QTableWidgetItem(ToQString(rule.Replace)));
    }
    filling_ = false;
    // Clearing modified_ here means that loading the project never counts as a user change.
    modified_ = false;
}

void TProjectPropertiesDialog::FillFiles() {
    // The current row survives the refill when it is still in range. NoUpdate makes it current
    // without selecting it.
    const int current = ui_->FilesLB->currentRow();
    ui_->FilesLB->clear();
    for (int i = 0; i < project_.GetLocationCount(); ++i)
        ui_->FilesLB->addItem(ToQString(project_.GetLocation(i).GetDisplayText()));
    if (current >= 0 && current < ui_->FilesLB->count())
        ui_->FilesLB->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

void TProjectPropertiesDialog::UpdateButtons() {
    const bool selected = !ui_->FilesLB->selectedItems().isEmpty();
    ui_->RemoveBtn->setEnabled(selected);
    ui_->EditBtn->setEnabled(selected);
    ui_->CopyBtn->setEnabled(selected);
    // OK stays disabled until the project has at least one location.
    ui_->OKBtn->setEnabled(project_.GetLocationCount() > 0);
}

void TProjectPropertiesDialog::UpdatePeriodControls() {
    const bool last = ui_->ReadLastRB->isChecked();
    const bool between = ui_->ReadBetweenRB->isChecked();
    ui_->LastDaysSE->setVisible(last);
    ui_->DaysLabel->setVisible(last);
    ui_->StartDTP->setVisible(between);
    ui_->AndLabel->setVisible(between);
    ui_->StopDTP->setVisible(between);
}

void TProjectPropertiesDialog::Changed() {
    if (!filling_)
        modified_ = true;
}

bool TProjectPropertiesDialog::CheckFilters() {
    // The filters are checked in this order and the check stops at the first bad one. Only
    // EMaskError is caught here.
    for (QComboBox* combo :
         {ui_->FileFilterE, ui_->HostFilterE, ui_->QueryFilterE, ui_->ReferrerFilterE, ui_->StatusFilterE}) {
        try {
            CheckWildcardFilter(ToStdString(combo->currentText()));
        } catch (const EMaskError&) {
            services_.Prompter.ShowError("Invalid mask");
            ui_->PageControl1->setCurrentWidget(ui_->FiltersTab);
            combo->setFocus();
            return false;
        }
    }
    return true;
}

void TProjectPropertiesDialog::ApplyFields() {
    // The histories are updated first, from the current texts. They reach settings only in accept
    // through WriteRecentLists, so Save alone does not store them.
    UpdateRecentLists();
    if (ui_->ReadLastRB->isChecked()) {
        project_.SetLastDays(ui_->LastDaysSE->value());
    } else if (ui_->ReadBetweenRB->isChecked()) {
        // LastDays must be 0 for ReadBetween to take effect, since FillControls checks a positive
        // day count first. The "last days" branch leaves ReadBetween as it was.
        project_.SetLastDays(0);
        project_.SetReadBetween(true);
        project_.SetStartDate(FromDate(ui_->StartDTP->date()));
        project_.SetStopDate(FromDate(ui_->StopDTP->date()));
    } else {
        project_.SetLastDays(0);
        project_.SetReadBetween(false);
    }
    project_.SetOwnDomain(ToStdString(ui_->QFODomainE->currentText()));
    project_.SetIndexFile(ToStdString(ui_->QFOIndexFileE->currentText()));
    project_.SetFileFilter(ToStdString(ui_->FileFilterE->currentText()));
    project_.SetHostFilter(ToStdString(ui_->HostFilterE->currentText()));
    project_.SetQueryFilter(ToStdString(ui_->QueryFilterE->currentText()));
    project_.SetReferrerFilter(ToStdString(ui_->ReferrerFilterE->currentText()));
    project_.SetStatusFilter(ToStdString(ui_->StatusFilterE->currentText()));
    // The rule list is rebuilt from every grid row, in row order.
    project_.ClearURIReplacements();
    for (int row = 0; row < ui_->RewriteGrid->rowCount(); ++row)
        project_.AddURIReplacement(ToStdString(rewrites_->Cell(row, 0)),
                                   ToStdString(rewrites_->Cell(row, 1)));
}

bool TProjectPropertiesDialog::ApplyChecked() {
    if (!CheckFilters())
        return false;
    ApplyFields();
    return true;
}

void TProjectPropertiesDialog::SaveProject(bool saveAs) {
    if (!ApplyChecked())
        return;
    // A missing command is skipped, but modified_ is still cleared after a successful apply.
    const auto& command = saveAs ? saving_.SaveAs : saving_.Save;
    if (command)
        command();
    modified_ = false;
}

void TProjectPropertiesDialog::accept() {
    if (!ApplyChecked())
        return;
    // The warning appears only when the setting exists and is on and the file filter is blank. The
    // "don't tell again" answer is stored inverted, as the setting's new value.
    TKeyValue* warn = settings_.Values().FindByName("ShowGlobalFiltersWarning");
    if (warn && VarToBool(warn->GetValue()) && ui_->FileFilterE->currentText().trimmed().isEmpty()) {
        bool dontTellAgain = false;
        const TGlobalFiltersAnswer answer = services_.Prompter.AskGlobalFiltersWarning(dontTellAgain);
        warn->SetValue(!dontTellAgain);
        // EditFilters jumps to the filters tab and opens the file-type picker. Every answer except
        // LeftEmpty keeps the dialog open, although the fields are already applied to the project.
        if (answer == TGlobalFiltersAnswer::EditFilters) {
            ui_->PageControl1->setCurrentWidget(ui_->FiltersTab);
            ui_->FileFilterE->setFocus();
            PickFileTypes();
        }
        if (answer != TGlobalFiltersAnswer::LeftEmpty)
            return;
    }
    // Only raises ProjectModified and never clears it.
    if (modified_)
        ProjectModified = true;
    WriteRecentLists();
    QDialog::accept();
}

// Makes the lowest selected row the only selection and the current row, then returns it. Returns
// -1 when nothing is selected.
int TProjectPropertiesDialog::SingleSelection() {
    const QModelIndexList selected = ui_->FilesLB->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    int first = selected.front().row();
    for (const QModelIndex& index : selected)
        first = std::min(first, index.row());
    ui_->FilesLB->setCurrentRow(first, QItemSelectionModel::ClearAndSelect);
    return first;
}

void TProjectPropertiesDialog::EditNewLocation(int index) {
    // The editor gets the folder history. On OK the list is refilled and its last row, the new
    // location, is selected; on cancel the appended location is reset and deleted.
    if (qfo::EditLocation(this, project_.GetLocation(index), recent_[Folders], services_)) {
        FillFiles();
        ui_->FilesLB->setCurrentRow(ui_->FilesLB->count() - 1, QItemSelectionModel::ClearAndSelect);
        modified_ = true;
    } else {
        project_.GetLocation(index).Reset();
        project_.GetLocation(index).Delete();
    }
    UpdateButtons();
}

void TProjectPropertiesDialog::AddLocation() {
    project_.AddLocation();
    EditNewLocation(project_.GetLocationCount() - 1);
}

void TProjectPropertiesDialog::EditLocation() {
    const int row = SingleSelection();
    if (row < 0)
        return;
    if (qfo::EditLocation(this, project_.GetLocation(row), recent_[Folders], services_)) {
        FillFiles();
        modified_ = true;
    }
}

void TProjectPropertiesDialog::CopyLocation() {
    const int row = SingleSelection();
    if (row < 0)
        return;
    // The copy is appended as a new location and edited like one, so cancelling the editor removes
    // the copy again.
    project_.AddLocation().Assign(project_.GetLocation(row));
    EditNewLocation(project_.GetLocationCount() - 1);
}

void TProjectPropertiesDialog::RemoveLocations() {
    QList<int> rows;
    for (const QModelIndex& index : ui_->FilesLB->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() ||
        !services_.Prompter.AskYesNo("Are you sure you want to remove selected log file locations?"))
        return;
    // Deleting from the highest row down leaves the lower row numbers still to be deleted pointing
    // at the same locations. For example, rows 1 and 3 delete 3 first, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows)
        project_.GetLocation(row).Delete();
    FillFiles();
    modified_ = true;
}

void TProjectPropertiesDialog::EditFilterOf(QComboBox* combo) {
    std::string text = ToStdString(combo->currentText());
    const std::string old = text;
    // Writes the text back only when the editor accepted a different one. An unchanged edit
    // therefore raises no editTextChanged and does not mark the dialog modified.
    if (EditFilter(this, text, services_.Prompter) && text != old)
        combo->setEditText(ToQString(text));
}

void TProjectPropertiesDialog::PickFileTypes() {
    std::string text = ToStdString(ui_->FileFilterE->currentText());
    // The picker edits a copy; the combo is updated only on OK, and its editTextChanged then marks
    // the dialog modified.
    if (qfo::PickFileTypes(this, text))
        ui_->FileFilterE->setEditText(ToQString(text));
}

void TProjectPropertiesDialog::keyPressEvent(QKeyEvent* event) {
    // F1 opens help anywhere in the dialog. Delete removes locations only while the location list
    // has focus; every other key goes to QDialog.
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, ProjectPropertiesHelp);
    else if (event->key() == Qt::Key_Delete && ui_->FilesLB->hasFocus())
        RemoveLocations();
    else
        QDialog::keyPressEvent(event);
}

void TProjectPropertiesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Non-spontaneous shows come from the program's own show or exec, not from the window system.
    // The tutorial starts only once, and only while the "TutProject" value read through
    // GetRegistryCenter is true.
    if (!event->spontaneous() && !tutorialShown_ &&
        VarToBool(GetRegistryCenter().Values().GetValue("TutProject"))) {
        // Set before queuing, so a later show does not queue the tips a second time.
        tutorialShown_ = true;
        // The balloons point at the controls where the laid-out dialog shows them.
        QMetaObject::invokeMethod(
            this, [this] { ShowTutorialTips(); }, Qt::QueuedConnection);
    }
}

void TProjectPropertiesDialog::ShowTutorialTips() {
    if (!isVisible())
        return; // closed before its balloons could show
    const auto atRightEdge = [](const char* text, QWidget* control, int x) {
        // Each tip is anchored at the given x inside its control, at half the control's height.
        return TTip{text, control, x, control->height() / 2, 2};
    };
    // Three tips go out together with the title and the "TutProject" setting name.
    ShowTutorial(
        {atRightEdge("Use this window to define and save your projects, so you can use them later."
                     "<br /><br />Here you can add locations of your log files. They could be on your "
                     "local disk or automatically downloaded from FTP/HTTP.",
                     ui_->FilesLB, 0),
         atRightEdge("Don't forget to limit dates that should be analyzed at the same time. Because of "
                     "unique features, loading all log files at once might reduce performance.",
                     ui_->LastDaysSE, 0),
         atRightEdge("You can also remove some of hits that you are not interested in (<b>Global "
                     "Filters</b> tab).",
                     ui_->PageControl1, -100)},
        "Getting Started", "TutProject");
}

void TProjectPropertiesDialog::done(int result) {
    // A balloon still shown points at this dialog: it goes with it.
    if (tutorialShown_)
        CloseTutorial();
    QDialog::done(result);
}

bool EditProjectProperties(QWidget* parent, TQFOFile& project, TRegistryCenter& settings,
                           TAppServices& services, const TProjectSaving& saving) {
    // The dialog lives on the stack and runs modally. It is destroyed on return, after done has
    // closed any tutorial balloon.
    TProjectPropertiesDialog dialog(parent, project, settings, services, saving);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qfo
