#include "ui/mainwindow/ReportTreeDrawing.h"

#include <QEvent>
#include <QTreeView>

namespace qfo {
namespace {

// A fifth of the way from the base colour to the text colour.
QColor Shade(const QColor& base, const QColor& text) {
    const auto mix = [](int from, int to) { return from + (to - from) / 5; };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()),
                  mix(base.blue(), text.blue()));
}

void ApplySelectionColours(QWidget& tree) {
    QPalette palette = tree.palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor shade = Shade(palette.color(QPalette::Active, QPalette::Base), text);
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        for (const auto& [role, colour] :
             {std::pair{QPalette::Highlight, shade}, {QPalette::HighlightedText, text}})
            if (palette.color(group, role) != colour) {
                palette.setColor(group, role, colour);
                changed = true;
            }
    // Only a real change is set: setting the palette raises the event that brought us here.
    if (changed)
        tree.setPalette(palette);
}

// Keeps the selection colours in step with the tree's base and text colours, which the themes change.
class TSelectionColours final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            ApplySelectionColours(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void TReportTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->state.testFlag(QStyle::State_Enabled))
        return;
    const bool hot = option->state.testFlag(QStyle::State_MouseOver);
    option->state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (hot) {
        option->font.setUnderline(true);
        if (!option->state.testFlag(QStyle::State_Selected))
            option->palette.setColor(QPalette::Text, Qt::blue);
    }
}

void UseReportTreeDrawing(QTreeView& tree) {
    tree.setItemDelegate(new TReportTreeDelegate(&tree));
    tree.setMouseTracking(true);
    tree.viewport()->setAttribute(Qt::WA_Hover);
    ApplySelectionColours(tree);
    tree.installEventFilter(new TSelectionColours(&tree));
}

} // namespace qfo
