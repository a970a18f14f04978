/*
 * Serves a report's rows to a table view from its own row and column counts, which Reload sets
 * from the report and AddRowsAhead grows, and asks the report for a cell's text only when the view
 * paints that cell. SetRows swaps the report without any reset, so the kept counts may briefly
 * differ from the new report's, and data and headerData clip every index to the smaller of the
 * two. Colours and fonts come from each row's mark and from the hot row under the pointer. For a
 * hits report they also come from three stored kind colours, which Reload reads from the settings.
 */
#include "ui/frames/ReportRowsModel.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/LogItemsReport.h"
#include "reports/ReportRows.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/StoredColor.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <array>

namespace qfo {
namespace {

// The desktop's grey text, and the blue of tagged sessions and of the row under the pointer.
const QColor GreyText(109, 109, 109);
const QColor BlueText(0, 0, 255);
// The heading rows of the header's colours.
const QColor SectionBackground(76, 114, 146);

} // namespace

TReportRowsModel::TReportRowsModel(const TReportRows& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , rows_(&rows)
    , hits_(dynamic_cast<const TLogItemsReport*>(&rows)) {
    Reload();
}

// No reset is emitted, so rowCount_, columnCount_ and kindColours_ keep their old values until the
// next Reload.
void TReportRowsModel::SetRows(const TReportRows& rows) {
    rows_ = &rows;
    hits_ = dynamic_cast<const TLogItemsReport*>(&rows);
}

void TReportRowsModel::Reload() {
    beginResetModel();
    // The reset drops every row, so the hot row and the rows-ahead flag no longer refer to
    // anything.
    hotRow_ = -1;
    rowsAhead_ = false;
    rowCount_ = rows_->RowCount();
    columnCount_ = rows_->ColumnCount();
    if (hits_) {
        // A setting's position here is the index that RowColour must give for it, since data
        // indexes kindColours_ with that value.
        static constexpr std::array<std::string_view, 3> Settings{"PageColor", "ImageColor", "FileColor"};
        for (std::size_t i = 0; i < Settings.size(); ++i)
            kindColours_[i] = StoredColor(VarToInt(GetRegistryCenter().Values().GetValue(Settings[i])));
    }
    endResetModel();
}

void TReportRowsModel::AddRowsAhead(int rows) {
    // Appends rows after the current count: with 1,000 rows and rows = 200,000 the view learns of
    // rows 1,000 to 200,999. rows must be at least 1. These rows show nothing, because data clips
    // to the report's own count.
    beginInsertRows({}, rowCount_, rowCount_ + rows - 1);
    rowCount_ += rows;
    rowsAhead_ = true;
    endInsertRows();
}

void TReportRowsModel::SetHotRow(int row) {
    // Setting the same row again emits nothing.
    if (row == hotRow_)
        return;
    const int old = hotRow_;
    hotRow_ = row;
    // Both the old and the new row are repainted; -1 and rows past the count are skipped.
    for (const int changed : {old, row})
        if (changed >= 0 && changed < rowCount_)
            emit dataChanged(index(changed, 0), index(changed, columnCount_ - 1),
                             {Qt::ForegroundRole, Qt::FontRole});
}

int TReportRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int TReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant TReportRowsModel::data(const QModelIndex& index, int role) const {
    // The report may hold rows newer than the last reload while the list waits to be told of them.
    if (!index.isValid() || index.row() >= std::min(rowCount_, rows_->RowCount()) ||
        index.column() >= std::min(columnCount_, rows_->ColumnCount()))
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(rows_->CellText(index.row(), index.column()));
    if (role == Qt::ForegroundRole)
        return Foreground(index.row());
    if (role == Qt::FontRole)
        return Font(index.row());
    if (role != Qt::BackgroundRole)
        return {};
    // This test comes before the kind colours, so section headings keep the header blue even in
    // the hits list.
    if (rows_->RowMark(index.row()) == TRowMark::Section)
        return SectionBackground;
    if (hits_) {
        const auto colour = static_cast<std::size_t>(hits_->RowColour(index.row()));
        // A colour value past the three stored ones gives no background, so the view's default
        // shows.
        return colour < kindColours_.size() ? QVariant(kindColours_[colour]) : QVariant();
    }
    // With rows 0, 1 and 2, only row 1 is tinted.
    if (index.row() % 2 == 1)
        return QColor(239, 243, 255);
    return {};
}

QVariant TReportRowsModel::Foreground(int row) const {
    // A selected row keeps the highlight's text colour: the view draws it so whatever this gives.
    if (row == hotRow_)
        return BlueText;
    // The hot row's blue overrides every mark. Plain rows give no colour, so the view uses its
    // palette.
    switch (rows_->RowMark(row)) {
    case TRowMark::Robot:
        return GreyText;
    case TRowMark::Tagged:
        return BlueText;
    case TRowMark::Section:
        return QColor(Qt::white);
    case TRowMark::Plain:
        break;
    }
    return {};
}

QVariant TReportRowsModel::Font(int row) const {
    // Only the weight or the underline: the rest comes from the list's font.
    QFont font;
    // The mark is tested first, so a section heading stays bold and is never underlined, even as
    // the hot row.
    if (rows_->RowMark(row) == TRowMark::Section)
        font.setBold(true);
    else if (row == hotRow_)
        font.setUnderline(true);
    else
        return {};
    return font;
}

QVariant TReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < std::min(columnCount_, rows_->ColumnCount()) ? ToQString(rows_->ColumnCaption(section))
                                                                  : QVariant();
}

} // namespace qfo
