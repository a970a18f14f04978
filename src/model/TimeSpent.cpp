/*
 * Maps a duration in days to a row of the TimeGroups table, interns that row's label and stores
 * the row's high bound and index on the item.
 */
#include "model/TimeSpent.h"

#include <cmath>

namespace qfo {

int TimeGroupIndex(double days) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double seconds = std::nearbyint(days * 86400.0);
    // A NaN duration falls into the first bucket.
    if (std::isnan(seconds))
        return 0;
    // Picks the first row whose High reaches the seconds. A value of 10 gives row 0 and a value of
    // 11 gives row 1. Negative values land in row 0.
    for (std::size_t row = 0; row < TimeGroups.size(); ++row)
        if (static_cast<double>(TimeGroups[row].High) >= seconds)
            return static_cast<int>(row);
    // Only durations above every High, such as infinity, reach this line.
    return static_cast<int>(TimeGroups.size()) - 1;
}

TTimeSpentItem* TTimeSpentList::FindByDuration(double days) {
    const int row = TimeGroupIndex(days);
    TTimeSpentItem* item = FindOrAddKey(TimeGroups[static_cast<std::size_t>(row)].Label);
    item->UpperBound = TimeGroups[static_cast<std::size_t>(row)].High;
    item->RowIndex = row;
    return item;
}

} // namespace qfo
