#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace qfo {

inline constexpr int ReportTreeItemHeight = 22; // pixels

// How a report tree draws the node under the pointer while it is enabled: underlined, and blue unless it is
// the selected node. The style's focus frame and hover look are left out.
class TReportTreeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the tree that drawing, the pointer tracking it needs, and its selection colours: the selected node
// in the tree's text colour on a light shade of it (the inactive-border look), the same with or without the
// focus, following every change of the tree's colours. A disabled tree draws as any tree does.
void UseReportTreeDrawing(QTreeView& tree);

} // namespace qfo
