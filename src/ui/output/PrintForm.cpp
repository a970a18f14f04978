/*
 * Runs the print dialog for the report in the active tab: copies, font size, page setup, preview
 * and print. One high-resolution QPrinter owned by the form serves the page setup, the preview and
 * printing, so settings chosen in one carry over to the others. PaintReport builds the print job
 * from the report and the dialog, and both Print and the preview's repaints go through it.
 */
#include "ui/output/PrintForm.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/OverviewReport.h"
#include "reports/Report.h"
#include "reports/ReportTree.h"
#include "ui/output/ActiveReportSource.h"
#include "ui/output/ReportPrinter.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/QtText.h"
#include "ui_PrintForm.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace qfo {

TPrintForm::TPrintForm(TActiveReportSource& source, TAppServices& services, QWidget* parent)
    : QDialog(parent)
    , source_(source)
    , services_(services)
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    Ui::PrintForm form;
    form.setupUi(this);
    printerName_ = form.Edit1;
    copies_ = form.SpinEdit1;
    fontSize_ = form.SpinEdit2;
    const bool hasPrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
    // With no printer installed, the form prints to a PDF file, and the name field says so.
    printerName_->setText(hasPrinter ? printer_->printerName() : QStringLiteral("PDF file"));
    QPushButton* preview =
        AddDialogButton(*form.Buttons, QStringLiteral("Pre&view"), QDialogButtonBox::ActionRole, "Button3");
    QPushButton* print =
        AddDialogButton(*form.Buttons, QStringLiteral("&Print"), QDialogButtonBox::AcceptRole, "Button1");
    QPushButton* cancel =
        AddDialogButton(*form.Buttons, QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole, "Button2");
    QPushButton* help =
        AddDialogButton(*form.Buttons, QStringLiteral("&Help"), QDialogButtonBox::HelpRole, "Button4");
    print->setDefault(true);

    connect(form.SpeedButton1, &QToolButton::clicked, this, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            printerName_->setText(printer_->printerName());
    });
    connect(preview, &QPushButton::clicked, this, &TPrintForm::Preview);
    connect(print, &QPushButton::clicked, this, [this] {
        // The dialog closes only when Print reports that it printed.
        if (Print())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, PrintHelp); });
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, PrintHelp);
    else
        QDialog::keyPressEvent(event);
}

void TPrintForm::PaintReport(QPrinter& printer) {
    const TReport* report = source_.ActiveReport();
    if (!report)
        return;
    const TReportNode* node = FindReportNode(report->GetReportIndex());
    // The report tree's caption is used when the report has a node there; otherwise the report's
    // own description is used.
    const std::string caption = node ? std::string(node->Caption) : report->GetDescription();
    TPrintJob job;
    job.Title = "Report: " + caption;
    job.Notice = "Quarry Fen Orbit, " + std::to_string(QDate::currentDate().year());
    job.FontSize = fontSize_->value();
    // The row limit comes from the MaxLinesClipboard setting.
    job.MaxRows = VarToInt(GetRegistryCenter().Values().GetValue("MaxLinesClipboard"));
    // Overview reports are recognised by their REPORTTYPE parameter.
    job.Overview = report->Params.Value("REPORTTYPE") == TOverviewReport::ReportType;
    printer.setDocName(ToQString(caption));
    PrintReport(printer, *report, job);
}

bool TPrintForm::Print() {
    if (!source_.ActiveReport())
        return false;
    printer_->setCopyCount(copies_->value());
    // It asks for a PDF name only when there are no printers and no file has been chosen yet; the
    // name stays on the printer, so later prints from the same form reuse it. Cancelling the file
    // box returns false and keeps the dialog open.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && printer_->outputFileName().isEmpty()) {
        const std::string file =
            services_.Prompter.SaveFileName("Print to file", "PDF files (*.pdf)|*.pdf", "pdf", "");
        if (file.empty())
            return false;
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(ToQString(file));
    }
    PaintReport(*printer_);
    return true;
}

std::unique_ptr<QPrintPreviewDialog> TPrintForm::CreatePreview() {
    auto preview = std::make_unique<QPrintPreviewDialog>(printer_.get(), this);
    preview->setWindowTitle(QStringLiteral("Print Preview"));
    // The preview asks for pages whenever it repaints, and each time the active report is painted
    // anew.
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PaintReport(*printer); });
    return preview;
}

void TPrintForm::Preview() {
    // An accepted preview closes this form as well.
    if (CreatePreview()->exec() == QDialog::Accepted)
        accept();
}

bool ShowPrintDialog(TActiveReportSource& source, TAppServices& services, QWidget* parent) {
    TPrintForm form(source, services, parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace qfo
