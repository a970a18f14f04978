/*
 * Edits a wildcard filter as two lists, one of masks to include and one of masks to exclude. The
 * stored filter's entries are sorted into the two lists by their leading dash. Typed text is
 * validated by AddEntries before it is added, and accept first adds whatever is still left in the
 * edits. FilterText rebuilds the filter with all include masks first, then the exclude masks with
 * their dash put back. EditFilter stores the result only when the dialog was accepted.
 */
#include "ui/dialogs/FilterEditorDialog.h"

#include "model/Mask.h"
#include "model/Wildcards.h"
#include "platform/Prompter.h"
#include "ui/widgets/QtText.h"
#include "ui_FilterEditorDialog.h"

#include <QKeyEvent>

namespace qfo {

TFilterEditorDialog::TFilterEditorDialog(QWidget* parent, const std::string& filter, TPrompter& prompter)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::FilterEditorDialog>())
    , prompter_(prompter) {
    ui_->setupUi(this);
    // A stored filter is shown whole, even with a malformed mask: the user mends it here.
    for (const std::string_view entry : SplitWildcardFilter(filter)) {
        // A lone dash carries no mask and is dropped.
        if (entry == "-")
            continue;
        // For example, "-*.gif" goes to the exclude list as "*.gif".
        const bool exclude = entry.starts_with('-');
        (exclude ? ui_->ExcludeList : ui_->IncludeList)
            ->addItem(ToQString(exclude ? entry.substr(1) : entry));
    }
    connect(ui_->IncludeAddBtn, &QPushButton::clicked, this,
            [this] { AddFromEdit(ui_->IncludeEdit, false); });
    connect(ui_->ExcludeAddBtn, &QPushButton::clicked, this, [this] { AddFromEdit(ui_->ExcludeEdit, true); });
    connect(ui_->IncludeDeleteBtn, &QPushButton::clicked, this, [this] { DeleteSelected(ui_->IncludeList); });
    connect(ui_->ExcludeDeleteBtn, &QPushButton::clicked, this, [this] { DeleteSelected(ui_->ExcludeList); });
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* edit : {ui_->IncludeEdit, ui_->ExcludeEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &TFilterEditorDialog::UpdateButtons);
        // Lets eventFilter catch Enter in the two edits.
        edit->installEventFilter(this);
    }
    for (QListWidget* list : {ui_->IncludeList, ui_->ExcludeList})
        connect(list, &QListWidget::currentRowChanged, this, &TFilterEditorDialog::UpdateButtons);
    // Sets the first enabled states, before any text or selection exists.
    UpdateButtons();
}

TFilterEditorDialog::~TFilterEditorDialog() = default;

bool TFilterEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in an edit adds its text instead of closing the dialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ui_->IncludeEdit)
                AddFromEdit(ui_->IncludeEdit, false);
            else if (watched == ui_->ExcludeEdit)
                AddFromEdit(ui_->ExcludeEdit, true);
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Checks every entry before adding any of them, so one bad mask adds nothing and leaves the text
// in place for correcting. The leading dash is stripped, and the mask passes through CleanMask
// before the check.
bool TFilterEditorDialog::AddEntries(const std::string& text, bool typedOnExcludeSide) {
    const std::vector<std::string_view> entries = SplitWildcardFilter(text);
    for (const std::string_view entry : entries)
        if (!IsValidMask(CleanMask(entry.starts_with('-') ? entry.substr(1) : entry))) {
            prompter_.ShowError("Invalid mask");
            return false;
        }
    for (const std::string_view entry : entries) {
        if (entry == "-")
            continue;
        const bool dashed = entry.starts_with('-');
        // A dash flips the side. Typed in the exclude edit, "*.gif" goes to exclude and "-*.gif"
        // goes to include; typed in the include edit, "-*.gif" goes to exclude.
        const bool toExclude = dashed != typedOnExcludeSide;
        (toExclude ? ui_->ExcludeList : ui_->IncludeList)
            ->addItem(ToQString(dashed ? entry.substr(1) : entry));
    }
    return true;
}

void TFilterEditorDialog::AddFromEdit(QLineEdit* edit, bool excludeSide) {
    if (edit->text().isEmpty())
        return;
    // The edit is cleared only when all of its entries were added, so rejected text stays visible.
    if (AddEntries(ToStdString(edit->text()), excludeSide))
        edit->clear();
}

void TFilterEditorDialog::DeleteSelected(QListWidget* list) {
    const int row = list->currentRow();
    if (row < 0)
        return;
    delete list->takeItem(row);
    // Selects the row that took the deleted one's place, or the new last row. An emptied list gets
    // -1, which disables its Delete button.
    list->setCurrentRow(std::min(row, list->count() - 1));
    UpdateButtons();
}

void TFilterEditorDialog::UpdateButtons() {
    ui_->IncludeAddBtn->setEnabled(!ui_->IncludeEdit->text().isEmpty());
    ui_->ExcludeAddBtn->setEnabled(!ui_->ExcludeEdit->text().isEmpty());
    ui_->IncludeDeleteBtn->setEnabled(ui_->IncludeList->currentRow() >= 0);
    ui_->ExcludeDeleteBtn->setEnabled(ui_->ExcludeList->currentRow() >= 0);
}

std::string TFilterEditorDialog::FilterText() const {
    std::string text;
    const auto append = [&](const QListWidget* list, const char* prefix) {
        for (int row = 0; row < list->count(); ++row) {
            if (!text.empty())
                text += "; ";
            // For example, include "*.html" and exclude "*.gif" give "*.html; -*.gif".
            text += prefix + ToStdString(list->item(row)->text());
        }
    };
    append(ui_->IncludeList, "");
    append(ui_->ExcludeList, "-");
    return text;
}

void TFilterEditorDialog::accept() {
    // Text left in an edit counts as added; a malformed mask keeps the dialog open.
    for (auto [edit, exclude] : {std::pair{ui_->IncludeEdit, false}, std::pair{ui_->ExcludeEdit, true}}) {
        // After this the edit is empty only if its text was added or it was already empty. Text
        // that remains means an invalid mask, and the dialog stays open on it.
        AddFromEdit(edit, exclude);
        if (!edit->text().isEmpty())
            return;
    }
    QDialog::accept();
}

bool EditFilter(QWidget* parent, std::string& filter, TPrompter& prompter) {
    TFilterEditorDialog dialog(parent, filter, prompter);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Overwrites the caller's filter only on Ok.
    filter = dialog.FilterText();
    return true;
}

} // namespace qfo
