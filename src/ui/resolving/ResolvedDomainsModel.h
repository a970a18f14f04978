#pragma once

#include <QAbstractTableModel>

namespace qfo {

class TResolvedDomainItem;
class TResolvedDomainList;

// The reverse-DNS cache as a table: "IP", "Host" and "Last resolve try", texts made for the rows shown only.
// The host cell is editable: a typed name replaces the entry's name.
class TResolvedDomainsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TResolvedDomainsModel(const TResolvedDomainList& cache, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    TResolvedDomainItem* Entry(int row) const;
    // The entries changed (resolved or cleared): every row repaints.
    void EntriesChanged();

signals:
    // A name was typed for the entry.
    void HostNameEdited(TResolvedDomainItem* entry);

private:
    const TResolvedDomainList& cache_;
    int rows_;
};

} // namespace qfo
