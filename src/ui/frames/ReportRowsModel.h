#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <array>

namespace qfo {

class TReportRows;
class TLogItemsReport;

// The rows of a report as a list view reads them: only the cells of the rows the view paints are asked
// for, so a list of a million rows shows at once. Odd rows get the list's alternate background, except in the
// hits list, whose rows take the colour of their kind of file. A robot's row is grey, a page-tagged session's
// blue, a section heading bold in white on the header's blue; the row under the pointer, when it acts as a
// link, is blue and underlined.
class TReportRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TReportRowsModel(const TReportRows& rows, QObject* parent = nullptr);

    // The report computed again: the view forgets the old rows and counts.
    void Reload();
    // Another report of the same columns: the view learns of its rows at the next reload, so a view that
    // already has as many rows keeps its row sections.
    void SetRows(const TReportRows& rows);
    // Rows the view makes room for while the report's rows are computed; they show nothing, and the next
    // reload keeps as many of the view's row sections as the report's rows need.
    void AddRowsAhead(int rows);
    bool HasRowsAhead() const { return rowsAhead_; }
    // The row under the pointer that acts as a link; -1 for none.
    void SetHotRow(int row);
    int HotRow() const { return hotRow_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant Foreground(int row) const;
    QVariant Font(int row) const;

    const TReportRows* rows_;
    const TLogItemsReport* hits_;
    // "PageColor", "ImageColor" and "FileColor", read when the rows are reloaded.
    std::array<QColor, 3> kindColours_;
    int hotRow_ = -1;
    bool rowsAhead_ = false;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

} // namespace qfo
