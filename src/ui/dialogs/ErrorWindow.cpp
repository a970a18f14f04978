/*
 * Shows an error report for the user to send or drop: the message, its details behind a toggle,
 * free-text notes, and an address prefilled from the previous report. The Send button is enabled
 * only while sending is possible and either the anonymous box is ticked or the address looks like
 * an e-mail. Report then copies the stored report and adds what the user entered.
 */
#include "ui/dialogs/ErrorWindow.h"

#include "ui/widgets/QtText.h"
#include "ui_ErrorWindow.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyle>

namespace qfo {

TfrmErrorWindow::TfrmErrorWindow(const TErrorReport& report, const TErrorReportMemory& memory, bool canSend,
                                 QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::ErrorWindow>())
    , report_(report)
    , canSend_(canSend) {
    ui_->setupUi(this);
    ui_->headerBand->setBackgroundRole(QPalette::Base);
    ui_->errorIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    // An empty message is shown as "<Unknown>".
    ui_->messageText->setText(ToQString(report.Message.empty() ? "<Unknown>" : report.Message));
    ui_->detailsText->setPlainText(ToQString(report.Text));
    ui_->detailsText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui_->detailsPanel->hide();
    // Caps the notes box at five lines of its font.
    ui_->notesText->setMaximumHeight(ui_->notesText->fontMetrics().lineSpacing() * 5);
    ui_->addressEdit->setText(ToQString(memory.ReportEMail));
    if (!canSend)
        ui_->sendingHint->setText(
            "No address for error reports is set: copy the report to send it yourself.");
    sendButton_ = ui_->buttons->addButton("Send Error Report", QDialogButtonBox::AcceptRole);
    sendButton_->setObjectName("Button2");
    QPushButton* dontSend = ui_->buttons->addButton("Don't Send", QDialogButtonBox::RejectRole);
    dontSend->setObjectName("Button1");
    dontSend->setDefault(true);

    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui_->copyLink, &QLabel::linkActivated, this,
            [this] { QGuiApplication::clipboard()->setText(ui_->detailsText->toPlainText()); });
    connect(ui_->detailsButton, &QPushButton::clicked, this, &TfrmErrorWindow::ToggleDetails);
    connect(ui_->anonymousCheck, &QCheckBox::toggled, this, [this](bool anonymous) {
        ui_->addressEdit->setEnabled(!anonymous);
        UpdateSendButton();
    });
    connect(ui_->addressEdit, &QLineEdit::textChanged, this, &TfrmErrorWindow::UpdateSendButton);
    // Sets the button's first state, since the connected signals fire only on later changes.
    UpdateSendButton();
}

TfrmErrorWindow::~TfrmErrorWindow() = default;

bool TfrmErrorWindow::IsPlausibleEMail(const QString& text) {
    const qsizetype at = text.indexOf('@');
    return at > 0 && text.indexOf('.', at) >= 0 && !text.endsWith('.');
}

void TfrmErrorWindow::UpdateSendButton() {
    sendButton_->setEnabled(canSend_ &&
                            (ui_->anonymousCheck->isChecked() || IsPlausibleEMail(ui_->addressEdit->text())));
}

void TfrmErrorWindow::ToggleDetails() {
    // The panel starts hidden, so the first click shows it and changes the button text to "<<".
    const bool show = ui_->detailsPanel->isHidden();
    ui_->detailsPanel->setVisible(show);
    ui_->detailsButton->setText(show ? "&Details <<" : "&Details >>");
    // Resizes the dialog to fit the panel it has just shown or hidden.
    adjustSize();
}

TErrorReport TfrmErrorWindow::Report() const {
    TErrorReport report = report_;
    report.Steps = ToStdString(ui_->notesText->toPlainText());
    // An anonymous report goes out with an empty address, even if one was typed.
    report.EMail = ui_->anonymousCheck->isChecked() ? std::string() : ToStdString(ui_->addressEdit->text());
    report.AttachScreenshot = ui_->screenshotCheck->isChecked();
    return report;
}

} // namespace qfo
