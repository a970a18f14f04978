/*
 * Edits a bookmark's name and its global flag in a modal dialog. EditBookmark shows the bookmark's
 * values in the form and writes them back through Apply, but only after accept has checked that
 * the trimmed name is not blank. F1 opens the bookmark help topic.
 */
#include "ui/dialogs/BookmarkEditorDialog.h"

#include "model/BookmarkList.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui_BookmarkEditorDialog.h"

#include <QKeyEvent>

namespace qfo {

TBookmarkEditorDialog::TBookmarkEditorDialog(QWidget* parent, const TBookmarkItem& bookmark,
                                             TAppServices& services)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::BookmarkEditorDialog>())
    , services_(services) {
    ui_->setupUi(this);
    ui_->edName->setText(ToQString(bookmark.Name));
    ui_->CheckBox1->setChecked(bookmark.IsGlobal);
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TBookmarkEditorDialog::~TBookmarkEditorDialog() = default;

void TBookmarkEditorDialog::Apply(TBookmarkItem& bookmark) const {
    // Stores the name trimmed, which is the same text accept checked, so " Home " is saved as
    // "Home".
    bookmark.Name = ToStdString(ui_->edName->text().trimmed());
    bookmark.IsGlobal = ui_->CheckBox1->isChecked();
}

void TBookmarkEditorDialog::accept() {
    // A blank name would leave a bookmark node without a caption.
    if (ui_->edName->text().trimmed().isEmpty()) {
        services_.Prompter.ShowError("Please enter a name of the bookmark.");
        ui_->edName->setFocus();
        // Returns without closing the dialog, so the user stays on the name field.
        return;
    }
    QDialog::accept();
}

void TBookmarkEditorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, BookmarkHelp);
    else
        QDialog::keyPressEvent(event);
}

bool EditBookmark(QWidget* parent, TBookmarkItem* bookmark, TAppServices& services) {
    if (!bookmark)
        return false;
    TBookmarkEditorDialog dialog(parent, *bookmark, services);
    // A cancel or Esc leaves the bookmark untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Apply(*bookmark);
    return true;
}

} // namespace qfo
