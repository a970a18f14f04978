#include "ui/dialogs/ErrorWindow.h"

#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qfo {

namespace {

QLabel* Label(const char* name, const QString& text, QWidget* parent, bool bold = false, bool wrap = true) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

TfrmErrorWindow::TfrmErrorWindow(const TErrorReport& report, const TErrorReportMemory& memory, bool canSend,
                                 QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , canSend_(canSend) {
    setObjectName("frmErrorWindow");
    setWindowTitle("Quarry Fen Orbit Error");

    auto* shape1 = new QFrame(this);
    shape1->setObjectName("Shape1");
    shape1->setAutoFillBackground(true);
    shape1->setBackgroundRole(QPalette::Base);
    auto* image1 = new QLabel(shape1);
    image1->setObjectName("Image1");
    image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* header = new QHBoxLayout(shape1);
    header->addWidget(image1);
    header->addWidget(Label("Label1",
                            "Unfortunately, our application has encountered an error. We are sorry for the "
                            "inconvenience.",
                            shape1),
                      1);

    auto* label9 =
        Label("Label9", "<a href=\"copy\">Copy to clipboard for manual sending</a>", this, false, false);
    connect(label9, &QLabel::linkActivated, this,
            [this] { QGuiApplication::clipboard()->setText(memo2_->toPlainText()); });
    button3_ = new QPushButton("&Details >>", this);
    button3_->setObjectName("Button3");
    connect(button3_, &QPushButton::clicked, this, &TfrmErrorWindow::ToggleDetails);

    panel1_ = new QWidget(this);
    panel1_->setObjectName("Panel1");
    memo2_ = new QPlainTextEdit(ToQString(report.Text), panel1_);
    memo2_->setObjectName("Memo2");
    memo2_->setReadOnly(true);
    memo2_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo2_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(memo2_);
    panel1_->hide();

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName("Memo1");
    memo1_->setMaximumHeight(memo1_->fontMetrics().lineSpacing() * 5);
    edit1_ = new QLineEdit(ToQString(memory.ReportEMail), this);
    edit1_->setObjectName("Edit1");
    checkBox1_ = new QCheckBox("I want to submit this error anonymously", this);
    checkBox1_->setObjectName("CheckBox1");
    QFont bold = checkBox1_->font();
    bold.setBold(true);
    checkBox1_->setFont(bold);
    // Nothing of the user's screen leaves the computer unless asked for.
    checkBox2_ = new QCheckBox("Attach an application screenshot", this);
    checkBox2_->setObjectName("CheckBox2");
    button2_ = new QPushButton("Send Error Report", this);
    button2_->setObjectName("Button2");
    auto* button1 = new QPushButton("Don't Send", this);
    button1->setObjectName("Button1");
    button1->setDefault(true);
    connect(button2_, &QPushButton::clicked, this, &QDialog::accept);
    connect(button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(checkBox1_, &QCheckBox::toggled, this, [this](bool anonymous) {
        edit1_->setEnabled(!anonymous);
        UpdateSendButton();
    });
    connect(edit1_, &QLineEdit::textChanged, this, &TfrmErrorWindow::UpdateSendButton);

    auto* layout = new QVBoxLayout(this);
    // The texts never shrink below their height, whatever the screen.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(shape1);
    layout->addWidget(
        Label("Label2", ToQString(report.Message.empty() ? "<Unknown>" : report.Message), this));
    layout->addWidget(Label("Label3", "Please send us a report about this error.", this, true));
    layout->addWidget(
        Label("Label4",
              "We have created an error report that you can choose to submit over your Internet "
              "connection. If you decide so, this information will be:",
              this));
    layout->addWidget(Label("Label5",
                            "* Submitted to bug reporting system located on our web server (HTTPS)\n\n"
                            "* Treated as strictly confidential\n\n"
                            "* Used solely for purpose of finding and fixing this problem\n\n"
                            "* Limited to information mentioned in this window",
                            this, true, false));
    auto* links = new QHBoxLayout;
    links->addWidget(label9);
    links->addStretch();
    links->addWidget(button3_);
    layout->addLayout(links);
    layout->addWidget(panel1_, 1);
    layout->addWidget(Label("Label6", "Steps to reproduce or any additional notes (optional):", this));
    layout->addWidget(memo1_);
    layout->addWidget(Label("Label7", "Your Email address:", this));
    layout->addWidget(edit1_);
    layout->addWidget(checkBox1_);
    layout->addWidget(Label("Label8",
                            canSend
                                ? "You must either enter your Email address or click on the checkbox above "
                                  "to enable sending."
                                : "No address for error reports is set: copy the report to send it yourself.",
                            this, true));
    layout->addWidget(checkBox2_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button2_);
    buttons->addWidget(button1);
    layout->addLayout(buttons);
    setMinimumWidth(541);
    UpdateSendButton();
}

bool TfrmErrorWindow::IsPlausibleEMail(const QString& text) {
    const qsizetype at = text.indexOf('@');
    return at > 0 && text.indexOf('.', at) >= 0 && !text.endsWith('.');
}

void TfrmErrorWindow::UpdateSendButton() {
    button2_->setEnabled(canSend_ && (checkBox1_->isChecked() || IsPlausibleEMail(edit1_->text())));
}

void TfrmErrorWindow::ToggleDetails() {
    const bool show = panel1_->isHidden();
    panel1_->setVisible(show);
    button3_->setText(show ? "&Details <<" : "&Details >>");
    adjustSize();
}

TErrorReport TfrmErrorWindow::Report() const {
    TErrorReport report = report_;
    report.Steps = ToStdString(memo1_->toPlainText());
    report.EMail = checkBox1_->isChecked() ? std::string() : ToStdString(edit1_->text());
    report.AttachScreenshot = checkBox2_->isChecked();
    return report;
}

} // namespace qfo
