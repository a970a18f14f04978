#pragma once

#include "model/TextItem.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qfo {

// One bucket of session durations, in seconds; a duration equal to a high bound belongs to that bucket.
struct TTimeGroups {
    std::int32_t Low;
    std::int32_t High;
    std::string_view Label;
};

constexpr std::array<TTimeGroups, 14> TimeGroups{{
    {0, 10, "0-10 seconds"},
    {10, 30, "10-30 seconds"},
    {30, 60, "30-60 seconds"},
    {60, 180, "1-3 minutes"},
    {180, 600, "3-10 minutes"},
    {600, 1800, "10-30 minutes"},
    {1800, 3600, "30-60 minutes"},
    {3600, 10800, "1-3 hours"},
    {10800, 43200, "3-12 hours"},
    {43200, 86400, "12-24 hours"},
    {86400, 259200, "1-3 days"},
    {259200, 604800, "3-7 days"},
    {604800, 2592000, "7-30 days"},
    {2592000, 2147483647, "1+ months"},
}};

// A time-spent bucket; Text is its label.
class TTimeSpentItem : public TTextItem {
public:
    using TTextItem::TTextItem;

    std::int32_t UpperBound = 0;
    std::int32_t RowIndex = 0;
};

class TTimeSpentList : public TTextItemList<TTimeSpentItem> {
public:
    using TTextItemList::TTextItemList;

    // The bucket of a duration in days, rounded to whole seconds (halves to even).
    TTimeSpentItem* FindByDuration(double days);
};

// The row of TimeGroups for a duration in days.
int TimeGroupIndex(double days);

} // namespace qfo
