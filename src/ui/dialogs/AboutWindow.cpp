/*
 * Builds the borderless about dialog and fills or hides its version line. Clicks are routed
 * through an event filter installed on every label and on the band: a click on the notice opens
 * the maker's about page, and a click anywhere else closes the window. The dialog frees itself
 * when closed.
 */
#include "ui/dialogs/AboutWindow.h"

#include "model/UrlHelpers.h"
#include "ui/services/AppServices.h"
#include "ui/services/MakerPages.h"
#include "ui/widgets/QtText.h"
#include "ui_AboutWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace qfo {

TAboutWindow::TAboutWindow(QWidget* parent, TShell& shell, std::optional<TProgramVersion> version)
    : QDialog(parent, ::Qt::Dialog | ::Qt::FramelessWindowHint)
    , ui_(std::make_unique<Ui::AboutWindow>())
    , shell_(shell) {
    ui_->setupUi(this);
    // Because the dialog deletes itself on close, it must live on the heap and its owner must not
    // delete it again.
    setAttribute(::Qt::WA_DeleteOnClose);
    QFont productFont = ui_->productName->font();
    productFont.setPixelSize(21);
    ui_->productName->setFont(productFont);
    if (version) {
        ui_->versionLine->setText(ToQString(VersionLine(*version)));
        ui_->prereleaseMark->setVisible(version->Prerelease);
    } else {
        ui_->versionLine->hide();
        ui_->prereleaseMark->hide();
    }
    ui_->notice->setAttribute(::Qt::WA_Hover);
    QPushButton* ok = ui_->buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Each label and the band pass their events through eventFilter, which turns their presses
    // into a close or the notice's link.
    for (QLabel* label : findChildren<QLabel*>())
        label->installEventFilter(this);
    ui_->band->installEventFilter(this);
    // Centres the window over the parent by the offset between the two centres: with a parent
    // centred at (500,400), a 300x200 dialog gets its top-left corner near (350,300).
    if (parent)
        move(parent->geometry().center() - rect().center());
}

TAboutWindow::~TAboutWindow() = default;

void TAboutWindow::mousePressEvent(QMouseEvent*) {
    close();
}

bool TAboutWindow::eventFilter(QObject* watched, QEvent* event) {
    QLabel* notice = ui_->notice;
    // Underlines the notice while the pointer is over it, so that it reads as a link.
    if (watched == notice && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = notice->font();
        font.setUnderline(event->type() == QEvent::Enter);
        notice->setFont(font);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == notice)
            shell_.OpenUrl(WebPageAddress(MakerSite, "about"));
        else
            close();
        // Swallows the press so that the watched widget does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qfo
