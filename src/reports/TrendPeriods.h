#pragma once

#include "platform/DateTime.h"

#include <vector>

namespace qfo {

// Grouping codes of the trend report.
enum TTrendGrouping : int {
    GroupNotSet = 0,
    GroupDay,
    GroupDayOfWeek,
    GroupWeek,
    GroupMonth,
    GroupMonthOfYear,
    GroupHour
};

// The periods of a trend over the data from First to Last. Day, week and month periods are counted backwards
// from the last day, so the last period ends on it; months are calendar months. The other groupings have a
// fixed number of periods: weekdays from Sunday, months from January, hours from 0.
class TTrendPeriods {
public:
    TTrendPeriods(int grouping, TDateTime first, TDateTime last);

    int Grouping() const { return grouping_; }
    // Raise std::runtime_error "GroupBy isn't set (0)" while no grouping is set.
    int Count() const;
    // A table lookup for the days from First to Last.
    int PeriodOf(TDateTime time) const;
    // The first and last whole day of a day, week or month period; the period's number (from 1) otherwise.
    TDateTime Bound(int period, bool isEnd) const;
    // The days the period's daily average divides by: never below 1.
    int DaysIn(int period) const;
    // DaysIn of every period, computed in one pass.
    std::vector<int> DaysOfEachPeriod() const;

    // The count of a grouping over the data, for choosing one.
    static int CountOf(int grouping, TDateTime first, TDateTime last);

private:
    void CheckSet() const;
    // Whole calendar months counted back from the last day to the day: 0 for the days after the same day of
    // the previous month, and so on.
    int MonthsBack(double day) const;
    int ComputePeriodOf(TDateTime time) const;
    int ComputeCount() const;

    int grouping_;
    TDateTime first_;
    TDateTime last_;
    double firstDay_;
    double lastDay_;
    int count_ = 0;
    std::vector<int> dayPeriods_; // the period of each day from the first, except for hours
};

// The day moved by whole calendar months; a day past the end of the target month becomes its last day.
TDateTime AddMonths(TDateTime day, int months);

} // namespace qfo
