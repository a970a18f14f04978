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
#include "ui/widgets/QtText.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace qfo {

TPrintForm::TPrintForm(TActiveReportSource& source, TAppServices& services, QWidget* parent)
    : QDialog(parent)
    , source_(source)
    , services_(services)
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , printerName_(new QLineEdit(this))
    , copies_(new QSpinBox(this))
    , fontSize_(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("Print"));
    printerName_->setReadOnly(true);
    const bool hasPrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
    printerName_->setText(hasPrinter ? printer_->printerName() : QStringLiteral("PDF file"));
    auto* setup = new QToolButton(this);
    setup->setText(QStringLiteral("..."));
    setup->setToolTip(QStringLiteral("Printer setup"));
    copies_->setRange(1, 999);
    copies_->setValue(1);
    copies_->setToolTip(QStringLiteral("Number of copies to print"));
    fontSize_->setRange(4, 24);
    fontSize_->setValue(8);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerName_);
    printerRow->addWidget(setup);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Printer"), printerRow);
    form->addRow(QStringLiteral("Copies"), copies_);
    form->addRow(QStringLiteral("Font size"), fontSize_);
    auto* preview = new QPushButton(QStringLiteral("Pre&view"), this);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName("Button4");
    print->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {preview, print, cancel, help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(setup, &QToolButton::clicked, this, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            printerName_->setText(printer_->printerName());
    });
    connect(preview, &QPushButton::clicked, this, &TPrintForm::Preview);
    connect(print, &QPushButton::clicked, this, [this] {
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
    const std::string caption = node ? std::string(node->Caption) : report->GetDescription();
    TPrintJob job;
    job.Title = "Report: " + caption;
    job.Notice = "Quarry Fen Orbit, " + std::to_string(QDate::currentDate().year());
    job.FontSize = fontSize_->value();
    job.MaxRows = VarToInt(GetRegistryCenter().Values().GetValue("MaxLinesClipboard"));
    job.Overview = report->Params.Value("REPORTTYPE") == TOverviewReport::ReportType;
    printer.setDocName(ToQString(caption));
    PrintReport(printer, *report, job);
}

bool TPrintForm::Print() {
    if (!source_.ActiveReport())
        return false;
    printer_->setCopyCount(copies_->value());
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
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PaintReport(*printer); });
    return preview;
}

void TPrintForm::Preview() {
    if (CreatePreview()->exec() == QDialog::Accepted)
        accept();
}

bool ShowPrintDialog(TActiveReportSource& source, TAppServices& services, QWidget* parent) {
    TPrintForm form(source, services, parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace qfo
