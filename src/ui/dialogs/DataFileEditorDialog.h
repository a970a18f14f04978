#pragma once

#include <QDialog>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ui {
class DataFileEditorDialog;
}

namespace qfo {

struct TAppServices;
class TRowGrid;

// One editable reference file: the editor's caption, its column headers and the file of the common folder.
struct TDataFileUse {
    std::string_view Caption;
    std::vector<std::string_view> Headers;
    std::string (*FileName)();
    // The spider lists take effect at once; the other files are read at start-up.
    bool IsSpiderList = false;
};

// The six uses, in the order of the data-file actions (tags 1 to 6).
std::span<const TDataFileUse> DataFileUses();

// A reference data file as a grid: one row per data line, one column per field.
class TDataFileEditorDialog final : public QDialog {
    Q_OBJECT
public:
    TDataFileEditorDialog(QWidget* parent, const TDataFileUse& use, std::string fileName,
                          TAppServices& services);
    ~TDataFileEditorDialog() override;

    void LoadFile();
    // Writes the grid whole; raises std::runtime_error (the old file kept) when it cannot.
    void SaveFile() const;
    void AddRow(const std::vector<std::string>& values);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EditExternally();
    // Reads the saved spider list into the program's list and has the model decide its robots again.
    void ReloadSpiderList() const;

    std::unique_ptr<Ui::DataFileEditorDialog> ui_;
    const TDataFileUse& use_;
    std::string fileName_;
    TAppServices& services_;
    TRowGrid* rows_ = nullptr; // owned by the grid
};

// The data-file editor on the use's file; true when it was closed with "Ok" (the file then saved).
bool EditDataFile(QWidget* parent, const TDataFileUse& use, TAppServices& services);

} // namespace qfo
