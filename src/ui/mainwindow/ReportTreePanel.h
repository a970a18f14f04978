#pragma once

#include "model/BookmarkList.h"

#include <QObject>
#include <functional>
#include <optional>

class QEvent;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qfo {

class TReport;
struct TAppServices;

// The report tree: the fixed report nodes and, under the last one, the bookmarks of the user and the project.
// Choosing a node asks the window to open it; the bookmark commands edit the list and store it.
class TReportTreePanel final : public QObject {
public:
    struct THandlers {
        // A node was chosen: open it, keeping the parameters or in a new tab as asked.
        std::function<void(int index, bool keepParameters, bool newTab)> Choose;
        // The report on show in the active tab, null when none is.
        std::function<TReport*()> ActiveReport;
        // The report on show took its bookmark's new name.
        std::function<void(TReport& report, int index)> Renamed;
        // A choice or the bookmarks changed: the window's commands follow.
        std::function<void()> Changed;
    };
    // The tree goes into the parent; nodeMenu is the pop-up menu of a node.
    TReportTreePanel(QWidget* parent, QMenu* nodeMenu, TAppServices& services, THandlers handlers);

    QTreeWidget* Tree() const { return tree_; }
    const TBookmarkList& Bookmarks() const { return bookmarks_; }
    // The absolute index of the selected node, -1 when none is.
    int SelectedNodeIndex() const;
    // The picture of the node of the index, -1 when there is no such node.
    int ImageIndex(int index) const;
    bool BookmarkSelected() const;
    // The bookmark of the node of the index, null when it is no bookmark's node.
    const TBookmarkItem* BookmarkAt(int index) const;
    // Selects the node without opening it.
    void ShowSelected(int index);
    // Selects the node, which opens it as a click does.
    void Choose(int index);
    // The pop-up menu for the node of the index, at a screen position.
    void PopupNodeMenu(int index, const QPoint& globalPosition);
    // The pop-up menu's node opens, keeping the parameters or in a new tab as asked.
    void ChoosePopupNode(bool keepParameters, bool newTab);
    // The next choice opens in a new tab.
    void SetNewTabOnce() { newTabOnce_ = true; }
    bool NewTabOnce() const { return newTabOnce_; }
    void ClearNewTabOnce() { newTabOnce_ = false; }
    bool CtrlHeld() const;
    // The tree takes the report font of the settings.
    void ApplyReportFont();
    // The mouse on the tree: the pop-up menu, a middle press that opens in a new tab, and the keys held at a
    // click. True when the event was taken.
    bool HandleMouse(QObject* watched, QEvent* event);

    void ReloadBookmarks();
    void AddBookmark();
    void EditSelectedBookmark();
    void UpdateBookmark();
    void DeleteBookmark();

private:
    void AddReportNodes();
    void RebuildBookmarkNodes();
    QTreeWidgetItem* NodeItem(int index) const;
    bool IsBookmarkNode(const QTreeWidgetItem* item) const;
    TBookmarkItem* SelectedBookmark() const;
    void TreeChanged(QTreeWidgetItem* item);
    ::Qt::KeyboardModifiers HeldModifiers() const;
    void BookmarksChanged();
    // The bookmark's stored description, and the report on show when it came from the bookmark's node,
    // take the bookmark's new name.
    void BookmarkRenamed(TBookmarkItem& bookmark, int nodeIndex);
    // A node's text edited in place (F2 or a click on the selected node): bookmarks take it as their name.
    void TreeItemEdited(QTreeWidgetItem* item);

    QTreeWidget* tree_;
    QMenu* nodeMenu_;
    TAppServices& services_;
    THandlers handlers_;
    TBookmarkList bookmarks_;
    bool suppressTreeChange_ = false;
    bool keepParametersOnce_ = false;
    bool newTabOnce_ = false;
    QTreeWidgetItem* popupNode_ = nullptr;
    // The keys held at the mouse press that is selecting a node, in place of the keyboard's state.
    std::optional<::Qt::KeyboardModifiers> clickModifiers_;
};

} // namespace qfo
