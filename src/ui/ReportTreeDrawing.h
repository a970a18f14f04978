#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace qfo {

inline constexpr int ReportTreeItemHeight = 22; // pixels

// How a report tree draws its nodes while it is enabled: the selected node on the inactive-border colour
// (the palette's midlight) in button-text colour, whether the tree has the focus or not; the node under the
// pointer underlined, and blue unless it is the selected one. A disabled tree draws as any tree does.
class TReportTreeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the tree that drawing and the pointer tracking it needs.
void UseReportTreeDrawing(QTreeView& tree);

} // namespace qfo
