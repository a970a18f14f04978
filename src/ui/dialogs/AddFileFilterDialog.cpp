/*
 * Offers four ways to turn a report file's text into a global-filter entry, as radio buttons where
 * the i-th button stands for the i-th item of Choices. The kind decides which buttons are enabled
 * and which one starts checked. Each click refreshes the line edit with the entry for the checked
 * choice and makes the edit editable only for the custom choice. Entry, and AskFileFilterWildcard
 * around it, read the result once the dialog has closed.
 */
#include "ui/dialogs/AddFileFilterDialog.h"

#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/QtText.h"
#include "ui_AddFileFilterDialog.h"

#include <QLineEdit>
#include <QRadioButton>

namespace qfo {
namespace {

// Kept in step with choices_, so RadioButton1 to RadioButton4 stand for these four, in this order.
constexpr TFileFilterChoice Choices[] = {TFileFilterChoice::ThisFile, TFileFilterChoice::WholeDirectory,
                                         TFileFilterChoice::FileType, TFileFilterChoice::Custom};

} // namespace

TAddFileFilterDialog::TAddFileFilterDialog(QWidget* parent, std::string fileText, int kind)
    : QDialog(parent)
    , fileText_(std::move(fileText)) {
    Ui::AddFileFilterDialog form;
    form.setupUi(this);
    choices_[0] = form.RadioButton1;
    choices_[1] = form.RadioButton2;
    choices_[2] = form.RadioButton3;
    choices_[3] = form.RadioButton4;
    entry_ = form.Edit1;
    const TFileFilterChoice initial = InitialFileFilterChoice(kind);
    for (int i = 0; i < 4; ++i) {
        choices_[i]->setEnabled(FileFilterChoiceOffered(kind, Choices[i]));
        choices_[i]->setChecked(Choices[i] == initial);
        connect(choices_[i], &QRadioButton::clicked, this, &TAddFileFilterDialog::ChoiceClicked);
    }
    AddDialogButton(*form.Buttons, QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole, "OKBtn")
        ->setDefault(true);
    AddDialogButton(*form.Buttons, QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole, "CancelBtn");
    connect(form.Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form.Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the edit for the initial choice before the dialog is shown.
    ChoiceClicked();
}

TFileFilterChoice TAddFileFilterDialog::Checked() const {
    for (int i = 0; i < 4; ++i)
        if (choices_[i]->isChecked())
            return Choices[i];
    // Reached only when no button is checked; treating it as custom makes Entry use the typed
    // text.
    return TFileFilterChoice::Custom;
}

void TAddFileFilterDialog::ChoiceClicked() {
    const TFileFilterChoice choice = Checked();
    // A custom wildcard starts from the entry shown last.
    if (choice != TFileFilterChoice::Custom)
        entry_->setText(ToQString(FileFilterEntry(fileText_, choice)));
    entry_->setEnabled(choice == TFileFilterChoice::Custom);
}

std::string TAddFileFilterDialog::Entry() const {
    const TFileFilterChoice choice = Checked();
    // Only the custom choice passes the typed text on to FileFilterEntry. The other choices
    // rebuild the entry from the file text alone, so the text in the disabled edit is never read
    // back.
    return choice == TFileFilterChoice::Custom
               ? FileFilterEntry(fileText_, choice, ToStdString(entry_->text()))
               : FileFilterEntry(fileText_, choice);
}

std::string AskFileFilterWildcard(QWidget* parent, const std::string& fileText, int kind) {
    TAddFileFilterDialog dialog(parent, fileText, kind);
    // Only an accepted dialog yields an entry; a cancel gives an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.Entry() : std::string();
}

} // namespace qfo
