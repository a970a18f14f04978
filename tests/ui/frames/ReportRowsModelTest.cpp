#include "ui/frames/ReportRowsModel.h"

#include "reports/ReportRows.h"
#include "ui/TestApplication.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace qfo::test {
namespace {

// Rows that fail on any cell beyond their end, as a report's rows do once a smaller result is swapped in.
class TSwappedRows final : public TReportRows {
public:
    int RowCount() const override { return Rows; }
    int ColumnCount() const override { return Columns; }
    std::string ColumnCaption(int column) const override {
        if (column >= Columns)
            throw std::out_of_range("caption beyond the columns");
        return "column " + std::to_string(column);
    }
    std::string CellText(int row, int column) const override {
        if (row >= Rows || column >= Columns)
            throw std::out_of_range("cell beyond the rows");
        return std::to_string(row) + "." + std::to_string(column);
    }

    int Rows = 10;
    int Columns = 3;
};

// A report swaps its new rows in while its list, frozen, has not been told yet: what the view asks of the
// old count meanwhile must not reach beyond the new rows.
TEST(ReportRowsModelTest, RowsSwappedInBeforeTheReloadAreNotReadBeyondTheirEnd) {
    TestApplication();
    TSwappedRows rows;
    TReportRowsModel model(rows);
    rows.Rows = 4;
    rows.Columns = 2;
    const struct {
        int row;
        int column;
        bool shown;
    } cases[] = {{3, 1, true}, {4, 0, false}, {9, 2, false}, {0, 2, false}};
    for (const auto& c : cases) {
        const QModelIndex cell = model.index(c.row, c.column);
        EXPECT_EQ(cell.data(Qt::DisplayRole).isValid(), c.shown) << c.row << "," << c.column;
        if (!c.shown) {
            EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid()) << c.row << "," << c.column;
        }
    }
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());

    model.Reload();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 2);
}

// A fresh list makes room for rows while its report computes: they read nothing of the report, and the
// reload leaves the view as many rows as the report has.
TEST(ReportRowsModelTest, RowsAheadReadNothingAndTheReloadFitsTheRows) {
    TestApplication();
    TSwappedRows rows;
    rows.Rows = 0;
    TReportRowsModel model(rows);
    QTableView view;
    view.setModel(&model);
    model.AddRowsAhead(700);
    model.AddRowsAhead(300);
    EXPECT_TRUE(model.HasRowsAhead());
    EXPECT_EQ(view.verticalHeader()->count(), 1000);
    for (const int row : {0, 999})
        EXPECT_FALSE(model.index(row, 2).data(Qt::DisplayRole).isValid()) << row;

    rows.Rows = 600;
    model.Reload();
    EXPECT_FALSE(model.HasRowsAhead());
    EXPECT_EQ(view.verticalHeader()->count(), 600);
    EXPECT_EQ(model.index(599, 2).data(Qt::DisplayRole).toString().toStdString(), "599.2");
}

} // namespace
} // namespace qfo::test
