/*
 * Attaches row editing to a QTableWidget: the event filter turns key presses into NewRow or
 * DeleteRow, and the currentCellChanged connection drops an empty row the cursor has just left.
 * removing_ is set around each removeRow so that the cell change a removal raises does not remove
 * a second row. The object is the grid's child and ends with it.
 */
#include "ui/widgets/RowGrid.h"

#include "platform/Prompter.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace qfo {

TRowGrid::TRowGrid(QTableWidget& grid, TPrompter& prompter)
    : QObject(&grid)
    , grid_(grid)
    , prompter_(prompter) {
    // NewRow reads row rowCount() - 1 as the last row, so an empty grid gets one row first.
    if (grid_.rowCount() == 0)
        grid_.setRowCount(1);
    grid_.installEventFilter(this);
    connect(&grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { CurrentCellChanged(row, previousRow); });
}

QString TRowGrid::Cell(int row, int column) const {
    const QTableWidgetItem* item = grid_.item(row, column);
    return item ? item->text() : QString();
}

bool TRowGrid::RowIsEmpty(int row) const {
    for (int column = 0; column < grid_.columnCount(); ++column)
        if (!Cell(row, column).trimmed().isEmpty())
            return false;
    return true;
}

void TRowGrid::NewRow() {
    const int last = grid_.rowCount() - 1;
    // Nothing is done when the cursor is already on an empty cell of the last row; with no current
    // column, column 0 is checked.
    if (grid_.currentRow() == last && Cell(last, std::max(grid_.currentColumn(), 0)).trimmed().isEmpty())
        return;
    // An empty last row is taken instead of adding another.
    if (!Cell(last, 0).trimmed().isEmpty())
        grid_.setRowCount(last + 2);
    // Either the added row or the reused empty last row; its leftover items are dropped so that it
    // starts blank.
    const int row = grid_.rowCount() - 1;
    for (int column = 0; column < grid_.columnCount(); ++column)
        delete grid_.takeItem(row, column);
    grid_.setCurrentCell(row, 0);
}

void TRowGrid::DeleteRow() {
    const int row = grid_.currentRow();
    if (row < 0)
        return;
    if (!RowIsEmpty(row) && !prompter_.AskYesNo("Are you sure you want to delete selected item?"))
        return;
    // The only row is cleared rather than removed, so the grid keeps at least one row.
    if (grid_.rowCount() == 1) {
        for (int column = 0; column < grid_.columnCount(); ++column)
            delete grid_.takeItem(row, column);
        return;
    }
    removing_ = true;
    grid_.removeRow(row);
    removing_ = false;
}

void TRowGrid::CurrentCellChanged(int row, int previousRow) {
    // Only a move between two existing rows, away from an empty row that is not the grid's only
    // row, removes the row that was left.
    if (removing_ || row == previousRow || previousRow < 0 || row < 0 || previousRow >= grid_.rowCount() ||
        grid_.rowCount() == 1 || !RowIsEmpty(previousRow))
        return;
    // The same data row stays current when the empty row above it goes.
    removing_ = true;
    const int column = grid_.currentColumn();
    grid_.removeRow(previousRow);
    // Removing a row above shifts the target up by one: moving from empty row 2 to row 5 lands on
    // row 4.
    grid_.setCurrentCell(row > previousRow ? row - 1 : row, column);
    removing_ = false;
}

bool TRowGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &grid_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool lastRow = grid_.currentRow() == grid_.rowCount() - 1;
    if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && lastRow) ||
        (key->key() == Qt::Key_Tab && lastRow && grid_.currentColumn() == grid_.columnCount() - 1)) {
        NewRow();
        return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
        DeleteRow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qfo
