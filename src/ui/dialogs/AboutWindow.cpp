#include "ui/dialogs/AboutWindow.h"

#include "model/UrlHelpers.h"
#include "ui/services/AppServices.h"
#include "ui/services/MakerPages.h"
#include "ui/widgets/QtText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qfo {

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text, bool bold, int pixels = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(bold);
    if (pixels > 0)
        font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

} // namespace

TAboutWindow::TAboutWindow(QWidget* parent, TShell& shell, std::optional<TProgramVersion> version)
    : QDialog(parent, ::Qt::Dialog | ::Qt::FramelessWindowHint)
    , shell_(shell) {
    setObjectName("frmAbout");
    setAttribute(::Qt::WA_DeleteOnClose);
    setMinimumSize(392, 216);
    auto* band = new QWidget(this);
    band->setObjectName("Band");
    band->setFixedWidth(45);
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, QColor(47, 83, 122));
    band->setPalette(bandPalette);

    auto* text = new QVBoxLayout;
    text->addWidget(Label(this, "ProductName", "Quarry Fen Orbit", true, 21));
    QLabel* versionLine = Label(this, "VersionLine", "version", true);
    QLabel* prerelease = Label(this, "Prerelease", "prerelease", true);
    QPalette red = prerelease->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    prerelease->setPalette(red);
    if (version) {
        versionLine->setText(ToQString(VersionLine(*version)));
        prerelease->setVisible(version->Prerelease);
    } else {
        versionLine->hide();
        prerelease->hide();
    }
    text->addWidget(versionLine);
    text->addWidget(prerelease);
    text->addStretch();
    notice_ = Label(this, "Notice", "Visit our web site for news and updates", false);
    QPalette blue = notice_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    notice_->setPalette(blue);
    notice_->setCursor(::Qt::PointingHandCursor);
    notice_->setAttribute(::Qt::WA_Hover);
    text->addWidget(notice_);
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    text->addWidget(ok, 0, ::Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 12);
    text->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(band);
    layout->addLayout(text);
    for (QLabel* label : findChildren<QLabel*>())
        label->installEventFilter(this);
    band->installEventFilter(this);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void TAboutWindow::mousePressEvent(QMouseEvent*) {
    close();
}

bool TAboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == notice_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = notice_->font();
        font.setUnderline(event->type() == QEvent::Enter);
        notice_->setFont(font);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == notice_)
            shell_.OpenUrl(WebPageAddress(MakerSite, "about"));
        else
            close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qfo
