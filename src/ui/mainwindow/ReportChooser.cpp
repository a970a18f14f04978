/*
 * Shows a popup frame with a tree of report entries, built from a flat list in which each entry
 * has a depth. An entry at depth 0 starts a group, and deeper entries go under the most recent
 * group. A change of the current item hides the popup, passes the stored index to the chosen
 * callback and closes the frame. A right-click passes the index and the global position to the
 * popupMenu callback.
 */
#include "ui/mainwindow/ReportChooser.h"

#include "ui/mainwindow/ReportTreeDrawing.h"
#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/widgets/QtText.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace qfo {
namespace {

constexpr int IndexRole = Qt::UserRole;

} // namespace

TReportChooser::TReportChooser(const std::vector<TReportTreeEntry>& entries,
                               std::function<void(int index)> chosen,
                               std::function<void(int index, QPoint globalPosition)> popupMenu,
                               QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName("frmReportPopup");
    // Closing deletes the popup, so the caller must not keep a pointer to it after a choice.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("TreeView1");
    tree_->setHeaderHidden(true);
    tree_->setIndentation(23);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setToolTip("Click - Select report; Shift+Click - Keep parameters and select report");
    UseReportTreeDrawing(*tree_);
    QTreeWidgetItem* group = nullptr;
    QTreeWidgetItem* selected = nullptr;
    for (const TReportTreeEntry& entry : entries) {
        // Only one level of nesting is built: a deeper entry goes under the last depth-0 item. A
        // deeper entry that comes before any group goes to the top level.
        auto* item = entry.Depth > 0 && group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(tree_);
        item->setText(0, ToQString(entry.Caption));
        item->setIcon(0, ReportTreeIcon(entry.Image));
        item->setData(0, IndexRole, entry.Index);
        item->setSizeHint(0, QSize(-1, ReportTreeItemHeight));
        if (entry.Depth == 0)
            group = item;
        // If several entries are marked selected, the last one wins.
        if (entry.Selected)
            selected = item;
    }
    tree_->expandAll();
    if (selected)
        tree_->setCurrentItem(selected);
    // Attached only now: the selection above opens nothing, and picking the same node changes nothing.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this, chosen](QTreeWidgetItem* item) {
        if (!item)
            return;
        // Hiding first removes the popup while the chosen report opens; the close after it deletes
        // the frame.
        hide();
        chosen(item->data(0, IndexRole).toInt());
        close();
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this, popupMenu](QPoint position) {
        // Acts only on a click over an item with a callback set; the position is mapped from
        // viewport to global coordinates.
        if (QTreeWidgetItem* item = tree_->itemAt(position); item && popupMenu)
            popupMenu(item->data(0, IndexRole).toInt(), tree_->viewport()->mapToGlobal(position));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tree_);
}

} // namespace qfo
