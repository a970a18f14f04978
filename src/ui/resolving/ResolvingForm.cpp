/*
 * Shows the reverse-DNS cache in a dialog through TResolvedDomainsModel, with a Start button that
 * resolves the group picked by the status and date boxes, and a context menu that resolves, clears
 * or edits the selected rows. All resolving goes through the injected resolve callback, and after
 * a resolve or a clear the model is told EntriesChanged so that every row repaints. A name typed
 * into the model's host cell comes back as HostNameEdited and is passed on to SendTypedHostName.
 * ShowResolvingForm runs the dialog modally over the global ResolvedDomains cache and calls
 * FinishResolving once it closes.
 */
#include "ui/resolving/ResolvingForm.h"

#include "model/ResolvedDomainList.h"
#include "platform/DateTime.h"
#include "ui/resolving/ResolvedDomainsModel.h"
#include "ui/resolving/ResolvingProgress.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui_ResolvingForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace qfo {

TResolvingForm::TResolvingForm(TResolvedDomainList& cache, TAppServices& services, TResolve resolve,
                               QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::ResolvingForm>())
    , cache_(cache)
    , services_(services)
    , resolve_(std::move(resolve))
    , model_(new TResolvedDomainsModel(cache, this)) {
    ui_->setupUi(this);
    QTableView* list = ui_->addressList;
    list->setModel(model_);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same fixed height, the font's line height plus 6 pixels; for example, 16
    // + 6 = 22.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 200);
    // A double-click acts like the menu's default action and resolves the whole selection, not
    // only the clicked row.
    connect(list, &QTableView::doubleClicked, this, [this] { ResolveSelected1Click(); });

    entryMenu_ = new QMenu(this);
    entryMenu_->setObjectName("PopupMenu1");
    // Each action starts disabled; PopupMenu1Popup enables or disables all of them each time the
    // menu is about to open.
    const auto item = [this](const char* name, const char* caption, void (TResolvingForm::*handler)()) {
        QAction* action = entryMenu_->addAction(caption, this, handler);
        action->setObjectName(name);
        action->setEnabled(false);
        return action;
    };
    entryMenu_->setDefaultAction(
        item("ResolveSelected1", "&Resolve Selected", &TResolvingForm::ResolveSelected1Click));
    item("Manuallyedit1", "&Manually edit", &TResolvingForm::Manuallyedit1Click);
    item("ClearSelected1", "&Clear Selected", &TResolvingForm::ClearSelected1Click);
    connect(entryMenu_, &QMenu::aboutToShow, this, &TResolvingForm::PopupMenu1Popup);
    connect(list, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { entryMenu_->popup(ui_->addressList->viewport()->mapToGlobal(at)); });
    connect(model_, &TResolvedDomainsModel::HostNameEdited, this, &TResolvingForm::SendHostName);
    connect(ui_->dateTestCheck, &QCheckBox::toggled, this, &TResolvingForm::CheckBox1Click);

    QPushButton* start = ui_->buttons->addButton("&Start", QDialogButtonBox::ActionRole);
    start->setObjectName("Button3");
    start->setDefault(true);
    connect(start, &QPushButton::clicked, this, &TResolvingForm::Button3Click);
    ui_->buttons->addButton("&Close", QDialogButtonBox::RejectRole)->setObjectName("Button1");
    ui_->buttons->addButton("&Help", QDialogButtonBox::HelpRole)->setObjectName("Button2");
    // Only the Close button has RejectRole, so it alone closes the dialog; Start has ActionRole
    // and leaves the dialog open.
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui_->buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowHelpTopic(services_, ResolvingHelp); });
}

TResolvingForm::~TResolvingForm() = default;

TResolveChoice TResolvingForm::Choice() const {
    TResolveChoice choice;
    // When neither of the two radios is checked, the status falls back to All.
    choice.Status = ui_->unresolvedRadio->isChecked() ? TResolveStatus::Unresolved
                    : ui_->resolvedRadio->isChecked() ? TResolveStatus::Resolved
                                                      : TResolveStatus::All;
    choice.TestDate = ui_->dateTestCheck->isChecked();
    // When neither Never nor Older is checked, the test is NewerThan.
    choice.DateTest = ui_->neverRadio->isChecked()   ? TResolveDateTest::Never
                      : ui_->olderRadio->isChecked() ? TResolveDateTest::OlderThan
                                                     : TResolveDateTest::NewerThan;
    // Only NewerThan reads the newer box; both Never and OlderThan carry the older box's value.
    choice.Days =
        choice.DateTest == TResolveDateTest::NewerThan ? ui_->newerDays->value() : ui_->olderDays->value();
    return choice;
}

void TResolvingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, ResolvingHelp);
    else
        QDialog::keyPressEvent(event);
}

void TResolvingForm::CheckBox1Click() {
    // The date controls are disabled while the box is off, but Choice still reads them; TestDate
    // tells the receiver whether to use them.
    const bool on = ui_->dateTestCheck->isChecked();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui_->neverRadio, ui_->olderRadio, ui_->newerRadio, ui_->olderDays,
                                         ui_->newerDays, ui_->olderDaysLabel, ui_->newerDaysLabel})
        widget->setEnabled(on);
}

void TResolvingForm::Button3Click() {
    // An empty choice returns before resolve_ is called, so no progress window opens and nothing
    // repaints.
    auto entries = ChooseEntries(cache_, Choice(), std::floor(Now()));
    if (entries.empty())
        return;
    resolve_(std::move(entries));
    // resolve_ returns only after the run, so the repaint shows the new names.
    model_->EntriesChanged();
}

std::vector<TResolvedDomainItem*> TResolvingForm::SelectedEntries() const {
    std::vector<TResolvedDomainItem*> entries;
    // selectedRows keeps the order of selection; sorting by row hands the entries over from top to
    // bottom. Rows for which Entry gives null are skipped.
    QModelIndexList rows = ui_->addressList->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        if (TResolvedDomainItem* entry = model_->Entry(row.row()))
            entries.push_back(entry);
    return entries;
}

void TResolvingForm::ResolveSelected1Click() {
    auto entries = SelectedEntries();
    if (entries.empty())
        return;
    resolve_(std::move(entries));
    model_->EntriesChanged();
}

void TResolvingForm::ClearSelected1Click() {
    const auto entries = SelectedEntries();
    if (entries.empty())
        return;
    // The entries are all cleared first, and then the whole table repaints once.
    for (TResolvedDomainItem* entry : entries)
        entry->Clear();
    model_->EntriesChanged();
}

void TResolvingForm::Manuallyedit1Click() {
    QTableView* list = ui_->addressList;
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    // The editor always opens on the host column (1) of the current row, whichever column was
    // current, and the focus is moved there first.
    const QModelIndex host = model_->index(current.row(), 1);
    list->setCurrentIndex(host);
    list->edit(host);
}

void TResolvingForm::PopupMenu1Popup() {
    // A single flag enables or disables all three actions together. Manually edit uses the current
    // index rather than the selection.
    const bool any = ui_->addressList->selectionModel()->hasSelection();
    for (QAction* action : entryMenu_->actions())
        action->setEnabled(any);
}

void TResolvingForm::SendHostName(TResolvedDomainItem* entry) {
    // The entry is dereferenced, so the signal must carry a non-null entry.
    SendTypedHostName(services_, *entry);
}

void ShowResolvingForm(QWidget* parent, TAppServices& services) {
    TResolvingForm form(
        ResolvedDomains, services,
        [parent, &services](std::vector<TResolvedDomainItem*> entries) {
            ResolveList(parent, services, std::move(entries));
        },
        parent);
    form.exec();
    // This runs however the dialog was closed, including when nothing was resolved.
    FinishResolving(services.Prompter);
}

} // namespace qfo
