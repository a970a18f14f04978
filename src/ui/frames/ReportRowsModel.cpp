#include "ui/frames/ReportRowsModel.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/LogItemsReport.h"
#include "reports/ReportRows.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/StoredColor.h"

#include <QColor>
#include <array>

namespace qfo {

TReportRowsModel::TReportRowsModel(const TReportRows& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , rows_(rows)
    , hits_(dynamic_cast<const TLogItemsReport*>(&rows)) {
    Reload();
}

void TReportRowsModel::Reload() {
    beginResetModel();
    rowCount_ = rows_.RowCount();
    columnCount_ = rows_.ColumnCount();
    if (hits_) {
        static constexpr std::array<std::string_view, 3> Settings{"PageColor", "ImageColor", "FileColor"};
        for (std::size_t i = 0; i < Settings.size(); ++i)
            kindColours_[i] = StoredColor(VarToInt(GetRegistryCenter().Values().GetValue(Settings[i])));
    }
    endResetModel();
}

int TReportRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int TReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant TReportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columnCount_)
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(rows_.CellText(index.row(), index.column()));
    if (role != Qt::BackgroundRole)
        return {};
    if (hits_) {
        const auto colour = static_cast<std::size_t>(hits_->RowColour(index.row()));
        return colour < kindColours_.size() ? QVariant(kindColours_[colour]) : QVariant();
    }
    if (index.row() % 2 == 1)
        return QColor(239, 243, 255);
    return {};
}

QVariant TReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columnCount_ ? ToQString(rows_.ColumnCaption(section)) : QVariant();
}

} // namespace qfo
