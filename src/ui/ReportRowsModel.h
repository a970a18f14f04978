#pragma once

#include <QAbstractTableModel>

namespace qfo {

class TReportRows;

// The rows of a report as a list view reads them: only the cells of the rows the view paints are asked
// for, so a list of a million rows shows at once. Odd rows get the list's alternate background.
class TReportRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TReportRowsModel(const TReportRows& rows, QObject* parent = nullptr);

    // The report computed again: the view forgets the old rows and counts.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TReportRows& rows_;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

} // namespace qfo
