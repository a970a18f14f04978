/*
 * Presents a TResolvedDomainList as a three-column table of address, host name and last resolve
 * date, where only the host name can be edited. The row count is taken from the list when the
 * model is built. Entry checks both that count and the list's current count before any access. An
 * edit goes through SetTypedHostName, then emits dataChanged and HostNameEdited. EntriesChanged
 * tells views that every cell may have changed.
 */
#include "ui/resolving/ResolvedDomainsModel.h"

#include "loading/resolving/ResolveSelection.h"
#include "model/ResolvedDomainList.h"
#include "platform/Locale.h"
#include "ui/widgets/QtText.h"

#include <cmath>

namespace qfo {

namespace {
// The enumerator values are the column indexes, and ColumnCount, which is 3, sizes the header
// captions.
enum Column { IPColumn, HostColumn, DateColumn, ColumnCount };
}

TResolvedDomainsModel::TResolvedDomainsModel(const TResolvedDomainList& cache, QObject* parent)
    : QAbstractTableModel(parent)
    , cache_(cache)
    , rows_(cache.Count()) {}

int TResolvedDomainsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would mean a child level, and this flat table has none.
    return parent.isValid() ? 0 : rows_;
}

int TResolvedDomainsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

TResolvedDomainItem* TResolvedDomainsModel::Entry(int row) const {
    // A list that shrank after construction gives null here rather than an item out of range, and
    // callers then return an empty value or false.
    return row >= 0 && row < rows_ && row < cache_.Count() ? cache_.GetItem(row) : nullptr;
}

QVariant TResolvedDomainsModel::data(const QModelIndex& index, int role) const {
    const TResolvedDomainItem* entry = Entry(index.row());
    if (!entry || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    switch (index.column()) {
    case IPColumn:
        return ToQString(IPToStr(entry->Address));
    case HostColumn:
        return ToQString(entry->HostName());
    case DateColumn: {
        // A date never tried (0) or out of any sensible range shows nothing.
        const double magnitude = std::fabs(entry->ResolveDate());
        // The date's absolute value must lie strictly between 0.1 and 100000. A date of 0 shows
        // blank, and so does a date of 100000 or more.
        return magnitude > 0.1 && magnitude < 100000
                   ? ToQString(Locale().FormatShortDate(entry->ResolveDate()))
                   : QString();
    }
    default:
        return {};
    }
}

QVariant TResolvedDomainsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"IP", "Host", "Last resolve try"};
    return section >= 0 && section < ColumnCount ? QString(captions[section]) : QVariant();
}

Qt::ItemFlags TResolvedDomainsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Only the host column is marked editable, matching the check in setData.
    if (index.column() == HostColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TResolvedDomainsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TResolvedDomainItem* entry = Entry(index.row());
    if (!entry || role != Qt::EditRole || index.column() != HostColumn)
        return false;
    // A refused name emits nothing, and the view keeps the old text.
    if (!SetTypedHostName(*entry, ToStdString(value.toString())))
        return false;
    emit dataChanged(index, index);
    emit HostNameEdited(entry);
    return true;
}

void TResolvedDomainsModel::EntriesChanged() {
    // An empty table emits nothing, since index(-1, ...) would be invalid.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
}

} // namespace qfo
