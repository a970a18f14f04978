#pragma once

#include "reports/ReportActions.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QRadioButton;

namespace qfo {

// "Add file to Global Filters": the entry that excludes a file of the file report, its directory, its
// file type or a custom wildcard. kind: 0 a file, 1 a directory, 2 a file type; the choices that do not
// fit the kind are disabled.
class TAddFileFilterDialog final : public QDialog {
    Q_OBJECT
public:
    TAddFileFilterDialog(QWidget* parent, std::string fileText, int kind);

    // The entry of the checked choice (the custom text kept as one entry).
    std::string Entry() const;

private:
    TFileFilterChoice Checked() const;
    void ChoiceClicked();

    std::string fileText_;
    QRadioButton* choices_[4] = {};
    QLineEdit* entry_ = nullptr;
};

// The entry the user confirmed; empty when cancelled.
std::string AskFileFilterWildcard(QWidget* parent, const std::string& fileText, int kind);

} // namespace qfo
