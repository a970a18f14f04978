#include "ui/dialogs/AddFileFilterDialog.h"

#include "ui/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qfo {
namespace {

constexpr TFileFilterChoice Choices[] = {TFileFilterChoice::ThisFile, TFileFilterChoice::WholeDirectory,
                                         TFileFilterChoice::FileType, TFileFilterChoice::Custom};
constexpr const char* ChoiceCaptions[] = {"Only this file", "Whole directory", "All files of this type",
                                          "Custom wildcard"};

} // namespace

TAddFileFilterDialog::TAddFileFilterDialog(QWidget* parent, std::string fileText, int kind)
    : QDialog(parent)
    , fileText_(std::move(fileText)) {
    setObjectName("frmAddFileToGlobalFilters");
    setWindowTitle("Add file to Global Filters");
    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel("Selected file will be added to Global Filters for this project (.QFO) file to save "
                   "memory and improve performance. You'll need to read log files again.",
                   this);
    label->setObjectName("Label1");
    label->setWordWrap(true);
    layout->addWidget(label);
    const TFileFilterChoice initial = InitialFileFilterChoice(kind);
    for (int i = 0; i < 4; ++i) {
        choices_[i] = new QRadioButton(ChoiceCaptions[i], this);
        choices_[i]->setObjectName(QString("RadioButton%1").arg(i + 1));
        choices_[i]->setEnabled(FileFilterChoiceOffered(kind, Choices[i]));
        choices_[i]->setChecked(Choices[i] == initial);
        connect(choices_[i], &QRadioButton::clicked, this, &TAddFileFilterDialog::ChoiceClicked);
        layout->addWidget(choices_[i]);
    }
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName("Edit1");
    layout->addWidget(edit1_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ChoiceClicked();
}

TFileFilterChoice TAddFileFilterDialog::Checked() const {
    for (int i = 0; i < 4; ++i)
        if (choices_[i]->isChecked())
            return Choices[i];
    return TFileFilterChoice::Custom;
}

void TAddFileFilterDialog::ChoiceClicked() {
    const TFileFilterChoice choice = Checked();
    // A custom wildcard starts from the entry shown last.
    if (choice != TFileFilterChoice::Custom)
        edit1_->setText(ToQString(FileFilterEntry(fileText_, choice)));
    edit1_->setEnabled(choice == TFileFilterChoice::Custom);
}

std::string TAddFileFilterDialog::Entry() const {
    const TFileFilterChoice choice = Checked();
    return choice == TFileFilterChoice::Custom
               ? FileFilterEntry(fileText_, choice, ToStdString(edit1_->text()))
               : FileFilterEntry(fileText_, choice);
}

std::string AskFileFilterWildcard(QWidget* parent, const std::string& fileText, int kind) {
    TAddFileFilterDialog dialog(parent, fileText, kind);
    return dialog.exec() == QDialog::Accepted ? dialog.Entry() : std::string();
}

} // namespace qfo
