#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class BookmarkEditorDialog;
}

namespace qfo {

struct TAppServices;
class TBookmarkItem;

// A bookmark's name and whether it serves every project.
class TBookmarkEditorDialog final : public QDialog {
    Q_OBJECT
public:
    TBookmarkEditorDialog(QWidget* parent, const TBookmarkItem& bookmark, TAppServices& services);
    ~TBookmarkEditorDialog() override;

    // Writes the name and the flag into the bookmark.
    void Apply(TBookmarkItem& bookmark) const;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::BookmarkEditorDialog> ui_;
    TAppServices& services_;
};

// False for no bookmark; otherwise the dialog, and on "Ok" the edited name and flag stored into it.
bool EditBookmark(QWidget* parent, TBookmarkItem* bookmark, TAppServices& services);

} // namespace qfo
