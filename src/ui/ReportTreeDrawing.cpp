/*
 * Changes how an enabled report tree draws its nodes by editing each item's style option before
 * the default painting. The style's selection, hover and focus states are cleared, and the tree's
 * own colours and underline are set in their place. UseReportTreeDrawing installs the delegate and
 * turns on the pointer tracking that hover drawing needs.
 */
#include "ui/ReportTreeDrawing.h"

#include <QTreeView>

namespace qfo {

void TReportTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A disabled item keeps the default look, including its selection.
    if (!option->state.testFlag(QStyle::State_Enabled))
        return;
    // Both flags are read before they are cleared below.
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const bool hot = option->state.testFlag(QStyle::State_MouseOver);
    // The style's own selection, focus and hover looks give way to the tree's, which the focus leaves alone.
    option->state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (selected) {
        // The selected colours do not depend on State_HasFocus, so they look the same with or
        // without focus.
        option->backgroundBrush = option->palette.brush(QPalette::Midlight);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
    }
    if (hot) {
        option->font.setUnderline(true);
        // A selected node under the pointer keeps the button-text colour and only gets the
        // underline.
        if (!selected)
            option->palette.setColor(QPalette::Text, Qt::blue);
    }
}

void UseReportTreeDrawing(QTreeView& tree) {
    // The delegate is parented to the tree, so it is deleted with the tree.
    tree.setItemDelegate(new TReportTreeDelegate(&tree));
    // Without mouse tracking and WA_Hover on the viewport, State_MouseOver would not be set while
    // no button is pressed.
    tree.setMouseTracking(true);
    tree.viewport()->setAttribute(Qt::WA_Hover);
}

} // namespace qfo
