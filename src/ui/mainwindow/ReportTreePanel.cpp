/*
 * Builds the report tree in a QTreeWidget. Each item carries its absolute node index, its image
 * index and, for bookmarks, a raw pointer to its TBookmarkItem, all in item data roles. A
 * selection made by click, keyboard, middle press or the node menu passes through TreeChanged to
 * the Choose handler. Shift and Ctrl, or the one-shot flags, pick between keeping the parameters
 * and opening a new tab. suppressTreeChange_ keeps selections made by code silent. Each bookmark
 * command changes bookmarks_, then BookmarksChanged saves the list, rebuilds the bookmark nodes
 * and marks the project modified.
 */
#include "ui/mainwindow/ReportTreePanel.h"

#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "reports/Report.h"
#include "reports/ReportTree.h"
#include "ui/dialogs/BookmarkEditorDialog.h"
#include "ui/mainwindow/ReportTreeDrawing.h"
#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/QtText.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace qfo {
namespace {

constexpr int IndexRole = ::Qt::UserRole;
constexpr int ImageRole = ::Qt::UserRole + 1;
constexpr int BookmarkRole = ::Qt::UserRole + 2;

// The pointer refers to an entry of bookmarks_. For items without BookmarkRole data the empty
// QVariant yields null.
TBookmarkItem* BookmarkOf(const QTreeWidgetItem* item) {
    return static_cast<TBookmarkItem*>(item->data(0, BookmarkRole).value<void*>());
}

} // namespace

TReportTreePanel::TReportTreePanel(QWidget* parent, QMenu* nodeMenu, TAppServices& services,
                                   THandlers handlers)
    : QObject(parent)
    , tree_(new QTreeWidget(parent))
    , nodeMenu_(nodeMenu)
    , services_(services)
    , handlers_(std::move(handlers)) {
    tree_->setObjectName("TreeView1");
    tree_->setHeaderHidden(true);
    tree_->setToolTip("Click - Select report; Shift+Click - Keep parameters and select report");
    tree_->setStatusTip(tree_->toolTip());
    tree_->setUniformRowHeights(true);
    tree_->setContextMenuPolicy(::Qt::CustomContextMenu);
    // Only bookmark nodes are editable.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    UseReportTreeDrawing(*tree_);
    AddReportNodes();
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { TreeChanged(item); });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { TreeItemEdited(item); });
    ShowSelected(0);
}

void TReportTreePanel::AddReportNodes() {
    // Only the fixed report nodes are built here: the loop stops at the first entry at or past
    // ReportNodeCount. A depth-1 entry hangs under the last top-level item added, so it must come
    // after its parent.
    for (const TReportTreeEntry& entry : ReportTreeEntries(nullptr)) {
        if (entry.Index >= ReportNodeCount)
            break;
        auto* item = entry.Depth == 0
                         ? new QTreeWidgetItem(tree_)
                         : new QTreeWidgetItem(tree_->topLevelItem(tree_->topLevelItemCount() - 1));
        item->setText(0, ToQString(entry.Caption));
        item->setData(0, IndexRole, entry.Index);
        item->setData(0, ImageRole, entry.Image);
        item->setIcon(0, ReportTreeIcon(entry.Image));
        item->setSizeHint(0, QSize(-1, ReportTreeItemHeight));
    }
    tree_->expandAll();
}

void TReportTreePanel::ApplyReportFont() {
    const TKeyValues& values = GetRegistryCenter().Values();
    tree_->setFont(QFont(QString::fromStdString(VarToStr(values.GetValue("ReportFontName"))),
                         VarToInt(values.GetValue("ReportFontSize"))));
}

QTreeWidgetItem* TReportTreePanel::NodeItem(int index) const {
    // This is a linear walk over all items, and the first match wins. Bookmark items carry their
    // own indexes, so they are found here too.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, IndexRole).toInt() == index)
            return *it;
    return nullptr;
}

int TReportTreePanel::SelectedNodeIndex() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, IndexRole).toInt() : -1;
}

int TReportTreePanel::ImageIndex(int index) const {
    const QTreeWidgetItem* item = NodeItem(index);
    return item ? item->data(0, ImageRole).toInt() : -1;
}

bool TReportTreePanel::IsBookmarkNode(const QTreeWidgetItem* item) const {
    // Only direct children of the bookmarks root count as bookmark nodes; the root itself does
    // not.
    return item && item->parent() && item->parent()->data(0, IndexRole).toInt() == BookmarksNodeIndex;
}

bool TReportTreePanel::BookmarkSelected() const {
    return IsBookmarkNode(tree_->currentItem());
}

const TBookmarkItem* TReportTreePanel::BookmarkAt(int index) const {
    const QTreeWidgetItem* item = NodeItem(index);
    return IsBookmarkNode(item) ? BookmarkOf(item) : nullptr;
}

TBookmarkItem* TReportTreePanel::SelectedBookmark() const {
    QTreeWidgetItem* item = tree_->currentItem();
    return IsBookmarkNode(item) ? BookmarkOf(item) : nullptr;
}

void TReportTreePanel::ShowSelected(int index) {
    // The flag makes TreeChanged ignore the currentItemChanged that setCurrentItem raises. An
    // unknown index leaves the selection as it was.
    suppressTreeChange_ = true;
    if (QTreeWidgetItem* item = NodeItem(index))
        tree_->setCurrentItem(item);
    suppressTreeChange_ = false;
}

void TReportTreePanel::Choose(int index) {
    // Here the change does reach TreeChanged and opens the node. Choosing the node that is already
    // current emits nothing, so nothing opens.
    if (QTreeWidgetItem* item = NodeItem(index))
        tree_->setCurrentItem(item);
}

void TReportTreePanel::PopupNodeMenu(int index, const QPoint& globalPosition) {
    // A press on no node clears popupNode_ and shows no menu.
    popupNode_ = NodeItem(index);
    if (popupNode_)
        nodeMenu_->popup(globalPosition);
}

void TReportTreePanel::ChoosePopupNode(bool keepParameters, bool newTab) {
    // The flags are OR-ed so that one set earlier, such as by a middle press, is kept. TreeChanged
    // clears both only when a selection change actually arrives.
    keepParametersOnce_ = keepParametersOnce_ || keepParameters;
    newTabOnce_ = newTabOnce_ || newTab;
    if (popupNode_)
        tree_->setCurrentItem(popupNode_);
}

::Qt::KeyboardModifiers TReportTreePanel::HeldModifiers() const {
    // While a left press is selecting a node, the keys recorded at the press win over the
    // keyboard's live state.
    return clickModifiers_ ? *clickModifiers_ : QGuiApplication::keyboardModifiers();
}

bool TReportTreePanel::CtrlHeld() const {
    return HeldModifiers().testFlag(::Qt::ControlModifier);
}

void TReportTreePanel::TreeChanged(QTreeWidgetItem* item) {
    if (suppressTreeChange_ || !item)
        return;
    const ::Qt::KeyboardModifiers modifiers = HeldModifiers();
    const bool keep = modifiers.testFlag(::Qt::ShiftModifier) || keepParametersOnce_;
    const bool newTab = modifiers.testFlag(::Qt::ControlModifier) || newTabOnce_;
    handlers_.Choose(item->data(0, IndexRole).toInt(), keep, newTab);
    keepParametersOnce_ = false;
    newTabOnce_ = false;
    handlers_.Changed();
}

bool TReportTreePanel::HandleMouse(QObject* watched, QEvent* event) {
    if (watched != tree_->viewport())
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        clickModifiers_.reset();
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
    // A right press is taken so the selection does not move. popupNode_ becomes null over empty
    // space.
    if (mouse->button() == ::Qt::RightButton) {
        popupNode_ = item;
        if (item)
            nodeMenu_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    if (mouse->button() == ::Qt::LeftButton)
        clickModifiers_ = mouse->modifiers();
    if (mouse->button() == ::Qt::MiddleButton) {
        // A middle press over empty space leaves the new-tab flag set for the next choice.
        newTabOnce_ = true;
        if (item)
            tree_->setCurrentItem(item);
        return true;
    }
    return false;
}

void TReportTreePanel::ReloadBookmarks() {
    try {
        // A load failure only warns; the nodes are rebuilt from whatever the list then holds.
        bookmarks_.Load(GetBookmarksFileName(), CurrentProject);
    } catch (const std::exception& error) {
        services_.Prompter.ShowWarning(error.what());
    }
    RebuildBookmarkNodes();
}

void TReportTreePanel::RebuildBookmarkNodes() {
    QTreeWidgetItem* root = NodeItem(BookmarksNodeIndex);
    if (!root)
        return;
    // The selection is read before the old children are deleted. The bookmark is then matched by
    // pointer identity while the nodes are rebuilt.
    const int selected = SelectedNodeIndex();
    const TBookmarkItem* selectedBookmark = SelectedBookmark();
    suppressTreeChange_ = true;
    // Deleting the items runs under the suppress flag, so any selection change it causes opens
    // nothing.
    qDeleteAll(root->takeChildren());
    bookmarks_.SortByName();
    for (const TReportTreeEntry& entry : ReportTreeEntries(&bookmarks_)) {
        if (!entry.Bookmark)
            continue;
        auto* item = new QTreeWidgetItem(root);
        item->setText(0, ToQString(entry.Caption));
        item->setData(0, IndexRole, entry.Index);
        item->setData(0, ImageRole, entry.Image);
        // The pointer is stored as void*. The const_cast lets SelectedBookmark hand back a mutable
        // bookmark.
        item->setData(0, BookmarkRole,
                      QVariant::fromValue(static_cast<void*>(const_cast<TBookmarkItem*>(entry.Bookmark))));
        item->setIcon(0, ReportTreeIcon(entry.Image));
        // Node 0 is a fixed node, so bookmarks take the same height as the report nodes.
        item->setSizeHint(0, NodeItem(0)->sizeHint(0));
        item->setFlags(item->flags() | ::Qt::ItemIsEditable); // renamed in place
        if (entry.Bookmark == selectedBookmark)
            tree_->setCurrentItem(item);
    }
    root->setExpanded(true);
    // A fixed node that was selected is selected again, silently.
    if (!selectedBookmark && selected >= 0 && selected < ReportNodeCount)
        tree_->setCurrentItem(NodeItem(selected));
    suppressTreeChange_ = false;
}

void TReportTreePanel::BookmarksChanged() {
    try {
        // After a failed save the nodes are still rebuilt and the project is still marked
        // modified.
        bookmarks_.Save(GetBookmarksFileName(), CurrentProject);
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    RebuildBookmarkNodes();
    // Project bookmarks live in the project file.
    ProjectModified = true;
    handlers_.Changed();
}

void TReportTreePanel::AddBookmark() {
    const TReport* report = handlers_.ActiveReport();
    if (!report)
        return;
    QTreeWidgetItem* node = tree_->currentItem();
    // The name starts as the report's REPORTDESC. The image is the current node's, or 0 when
    // nothing is selected.
    auto bookmark = std::make_unique<TBookmarkItem>(report->Params.Value("REPORTDESC"), report->Params.Text(),
                                                    node ? node->data(0, ImageRole).toInt() : 0);
    // A cancelled dialog drops the new bookmark.
    if (!EditBookmark(tree_->window(), bookmark.get(), services_))
        return;
    // The report opened from the bookmark carries the name confirmed in the dialog.
    TParamList params = TParamList::FromText(bookmark->Params);
    params.SetValue("REPORTDESC", bookmark->Name);
    bookmark->Params = params.Text();
    bookmarks_.Add(std::move(bookmark));
    BookmarksChanged();
}

void TReportTreePanel::EditSelectedBookmark() {
    TBookmarkItem* bookmark = SelectedBookmark();
    const int nodeIndex = SelectedNodeIndex();
    if (!EditBookmark(tree_->window(), bookmark, services_))
        return;
    BookmarkRenamed(*bookmark, nodeIndex);
    BookmarksChanged();
}

void TReportTreePanel::BookmarkRenamed(TBookmarkItem& bookmark, int nodeIndex) {
    TParamList params = TParamList::FromText(bookmark.Params);
    params.SetValue("REPORTDESC", bookmark.Name);
    bookmark.Params = params.Text();
    // The report opened from this bookmark takes the new name too.
    if (params.IntValue("REPORTINDEX", -1) == nodeIndex)
        if (TReport* report = handlers_.ActiveReport(); report && report->GetReportIndex() == nodeIndex) {
            report->SetDescription(bookmark.Name);
            report->UpdateHeader();
            handlers_.Renamed(*report, nodeIndex);
        }
}

void TReportTreePanel::TreeItemEdited(QTreeWidgetItem* item) {
    if (!IsBookmarkNode(item))
        return;
    TBookmarkItem* bookmark = BookmarkOf(item);
    const std::string name = item->text(0).toStdString();
    if (!bookmark || name == bookmark->Name)
        return; // the rebuild setting its texts, or an edit that changed nothing
    bookmark->Name = name;
    // The node's index names the bookmark whose report may be on show.
    BookmarkRenamed(*bookmark, item->data(0, IndexRole).toInt());
    // The edited node is still in use by the editor that wrote it: the nodes are rebuilt after it is done.
    QMetaObject::invokeMethod(
        this, [this] { BookmarksChanged(); }, ::Qt::QueuedConnection);
}

void TReportTreePanel::UpdateBookmark() {
    TBookmarkItem* bookmark = SelectedBookmark();
    const TReport* report = handlers_.ActiveReport();
    if (!bookmark || !report)
        return;
    bookmark->Params = report->Params.Text();
    // currentItem is not null here, because SelectedBookmark found a bookmark node.
    bookmark->ImageIndex = tree_->currentItem()->data(0, ImageRole).toInt();
    BookmarksChanged();
}

void TReportTreePanel::DeleteBookmark() {
    const TBookmarkItem* bookmark = SelectedBookmark();
    if (!bookmark ||
        !services_.Prompter.AskYesNo("Are you sure you want to delete bookmark '" + bookmark->Name + "'?"))
        return;
    // The bookmarks root is selected silently before the bookmark is removed, so the rebuild finds
    // no bookmark selected and keeps the root.
    ShowSelected(BookmarksNodeIndex);
    bookmarks_.Remove(bookmark);
    BookmarksChanged();
}

} // namespace qfo
