/*
 * Shows a report's rows to a Qt view as a flat table, reading each cell's text from the report
 * rows only when the view asks for it. The row and column counts are cached in Reload, and all
 * bounds checks use these cached counts. So after the report rows change, Reload must be called
 * before the view sees the new size.
 */
#include "ui/ReportRowsModel.h"

#include "reports/ReportRows.h"
#include "ui/QtText.h"

#include <QColor>

namespace qfo {

TReportRowsModel::TReportRowsModel(const TReportRows& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , rows_(rows) {
    Reload();
}

void TReportRowsModel::Reload() {
    // The reset around the new counts makes attached views drop their old indexes and selection,
    // and ask for everything again.
    beginResetModel();
    rowCount_ = rows_.RowCount();
    columnCount_ = rows_.ColumnCount();
    endResetModel();
}

int TReportRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, and a flat table has none.
    return parent.isValid() ? 0 : rowCount_;
}

int TReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant TReportRowsModel::data(const QModelIndex& index, int role) const {
    // Indexes are checked against the cached counts, so a stale index after a shrink returns an
    // empty value instead of reading past the rows.
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columnCount_)
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(rows_.CellText(index.row(), index.column()));
    // Zero-based odd rows get the color. For example, rows 1 and 3, the second and fourth on
    // screen, are shaded.
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return QColor(239, 243, 255);
    return {};
}

QVariant TReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columnCount_ ? ToQString(rows_.ColumnCaption(section)) : QVariant();
}

} // namespace qfo
