#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QSpinBox;

namespace qfo {

class TActiveReportSource;
struct TAppServices;

// The "Print" dialog for the report on show: printer, copies and font size, then a preview or the print.
// Without a printer the report is printed into a PDF file that the user names.
class TPrintForm final : public QDialog {
    Q_OBJECT
public:
    TPrintForm(TActiveReportSource& source, TAppServices& services, QWidget* parent);
    ~TPrintForm() override;

    // Prints on the printer as set up; false when nothing was printed (no report, no file chosen).
    bool Print();
    // Shows the pages in the preview window; "Print now" there prints and closes the dialog.
    void Preview();
    // The preview window over the printer's pages, not yet shown.
    std::unique_ptr<QPrintPreviewDialog> CreatePreview();

    QPrinter& Printer() { return *printer_; }
    QSpinBox* Copies() const { return copies_; }
    QSpinBox* FontSize() const { return fontSize_; }

protected:
    // F1 opens the help.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintReport(QPrinter& printer);

    TActiveReportSource& source_;
    TAppServices& services_;
    std::unique_ptr<QPrinter> printer_;
    QLineEdit* printerName_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
};

// The main window's print action: the dialog over parent; true when it printed.
bool ShowPrintDialog(TActiveReportSource& source, TAppServices& services, QWidget* parent);

} // namespace qfo
