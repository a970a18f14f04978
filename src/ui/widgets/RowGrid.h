#pragma once

#include <QObject>
#include <functional>

class QTableWidget;

namespace qfo {

class TPrompter;

// The row editing of the dialogs' grids: a new row (Insert, Down in the last row, Tab in the last cell), a
// deleted row (Ctrl+Delete; a row with text after a question) and an empty row that goes when the cursor
// leaves it. The grid always keeps one row.
class TRowGrid final : public QObject {
    Q_OBJECT
public:
    TRowGrid(QTableWidget& grid, TPrompter& prompter);

    void NewRow();
    void DeleteRow();
    bool RowIsEmpty(int row) const;
    QString Cell(int row, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CurrentCellChanged(int row, int previousRow);

    QTableWidget& grid_;
    TPrompter& prompter_;
    bool removing_ = false;
};

} // namespace qfo
