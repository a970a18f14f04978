#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ui {
class FilterEditorDialog;
}

namespace qfo {

class TPrompter;

// Shows a filter text (masks separated by "," or ";", "-" in front of an exclusion) as a list of include
// masks and a list of exclude masks. A mask with an unclosed "[" is refused where it is typed.
class TFilterEditorDialog final : public QDialog {
    Q_OBJECT
public:
    TFilterEditorDialog(QWidget* parent, const std::string& filter, TPrompter& prompter);
    ~TFilterEditorDialog() override;

    // Include masks first, then each exclude mask with its "-", joined by "; ".
    std::string FilterText() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Splits the text and files each entry; false (nothing added) when a mask is malformed.
    bool AddEntries(const std::string& text, bool typedOnExcludeSide);
    void AddFromEdit(QLineEdit* edit, bool excludeSide);
    void DeleteSelected(QListWidget* list);
    void UpdateButtons();

    std::unique_ptr<Ui::FilterEditorDialog> ui_;
    TPrompter& prompter_;
};

// The filter editor on the text; true, and the new text, when the user confirmed.
bool EditFilter(QWidget* parent, std::string& filter, TPrompter& prompter);

} // namespace qfo
