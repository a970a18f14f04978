#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class FileTypePickerDialog;
}

namespace qfo {

// A check list of usual file types to leave out of the file filter; the filter's other masks show as items of
// their own, checked.
class TFileTypePickerDialog final : public QDialog {
    Q_OBJECT
public:
    TFileTypePickerDialog(QWidget* parent, const std::string& filter);
    ~TFileTypePickerDialog() override;

    // The masks of the checked items in list order, joined by "; ".
    std::string FilterText() const;

private:
    std::unique_ptr<Ui::FileTypePickerDialog> ui_;
};

// The file-type picker on the text; true, and the new text, when the user confirmed.
bool PickFileTypes(QWidget* parent, std::string& filter);

} // namespace qfo
