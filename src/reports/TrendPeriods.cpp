/*
 * Numbers the periods of a trend and maps times to them. The constructor fixes count_ from the
 * first and last whole days. For every grouping but hours it also tabulates the period of each day
 * in that range, so PeriodOf is a lookup. Day, week and month periods are counted back from the
 * last day, so period Count() - 1 ends on it. Bound turns a period back into its days, and
 * DaysOfEachPeriod counts the days each period covers. count_ must be set before any period is
 * computed, since the counted-back groupings subtract from it.
 */
#include "reports/TrendPeriods.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qfo {
namespace {

double WholeDay(TDateTime time) {
    return std::floor(time);
}

int DaysBetween(double later, double earlier) {
    return static_cast<int>(later - earlier);
}

double TimeOfDay(TDateTime time) {
    return time - WholeDay(time);
}

} // namespace

// Months are counted from year 0, so one division yields both year and month: January 31 plus one
// month gives February, and day 31 is clamped to 28 or 29; the time of day is kept.
TDateTime AddMonths(TDateTime day, int months) {
    const DateParts parts = DecodeDate(day);
    const int index = parts.year * 12 + (parts.month - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    TDateTime result = day;
    TryEncodeDate(year, month, std::min(parts.day, DaysInMonth(year, month)), result);
    return result + TimeOfDay(day);
}

TTrendPeriods::TTrendPeriods(int grouping, TDateTime first, TDateTime last)
    : grouping_(grouping)
    , first_(first)
    , last_(last)
    , firstDay_(WholeDay(first))
    , lastDay_(WholeDay(last)) {
    // An unset grouping leaves count_ at 0 and no table; Count, PeriodOf, Bound and DaysIn then
    // raise through CheckSet.
    if (grouping_ < GroupDay || grouping_ > GroupHour)
        return;
    count_ = ComputeCount();
    if (grouping_ == GroupHour)
        return;
    // Entry i of the table is the period of firstDay_ + i.
    for (double day = firstDay_; day <= lastDay_; ++day)
        dayPeriods_.push_back(ComputePeriodOf(day));
}

void TTrendPeriods::CheckSet() const {
    if (grouping_ < GroupDay || grouping_ > GroupHour)
        throw std::runtime_error("GroupBy isn't set (" + std::to_string(grouping_) + ")");
}

// Starts from the calendar difference and corrects it for month ends: last day March 15 and day
// February 20 first give 1, but February 15 is before February 20, so 0; February 16 to March 15
// is period 0.
int TTrendPeriods::MonthsBack(double day) const {
    const DateParts last = DecodeDate(lastDay_);
    const DateParts at = DecodeDate(day);
    int months = std::max(0, (last.year - at.year) * 12 + last.month - at.month);
    // Period k runs from the day after AddMonths(last, -(k + 1)) to AddMonths(last, -k).
    while (months > 0 && AddMonths(lastDay_, -months) < day)
        --months;
    while (AddMonths(lastDay_, -(months + 1)) >= day)
        ++months;
    return months;
}

int TTrendPeriods::Count() const {
    CheckSet();
    return count_;
}

int TTrendPeriods::ComputeCount() const {
    switch (grouping_) {
    case GroupDay:
        return std::max(DaysBetween(lastDay_, firstDay_), 0) + 1;
    case GroupDayOfWeek:
        return 7;
    case GroupWeek:
        return std::max(DaysBetween(lastDay_, firstDay_), 0) / 7 + 1;
    case GroupMonth:
        return firstDay_ > lastDay_ ? 1 : MonthsBack(firstDay_) + 1;
    case GroupMonthOfYear:
        return 12;
    default:
        return 24;
    }
}

int TTrendPeriods::CountOf(int grouping, TDateTime first, TDateTime last) {
    return TTrendPeriods(grouping, first, last).Count();
}

// Days outside the table fall back to ComputePeriodOf, which can then return a number below 0 or
// at or above Count().
int TTrendPeriods::PeriodOf(TDateTime time) const {
    CheckSet();
    const double day = WholeDay(time);
    if (day >= firstDay_ && day <= lastDay_ && !dayPeriods_.empty())
        return dayPeriods_[static_cast<std::size_t>(day - firstDay_)];
    return ComputePeriodOf(time);
}

int TTrendPeriods::ComputePeriodOf(TDateTime time) const {
    const double day = WholeDay(time);
    switch (grouping_) {
    case GroupDay:
        // With first day 10 and last day 14, count_ is 5 and day 12 gives 5 - 2 - 1 = 2.
        return count_ - DaysBetween(lastDay_, day) - 1;
    case GroupDayOfWeek:
        return DayOfWeek(time) - 1;
    case GroupWeek:
        return count_ - DaysBetween(lastDay_, day) / 7 - 1;
    case GroupMonth:
        return count_ - MonthsBack(day) - 1;
    case GroupMonthOfYear:
        return DecodeDate(time).month - 1;
    default:
        return DecodeTime(time).hour;
    }
}

TDateTime TTrendPeriods::Bound(int period, bool isEnd) const {
    CheckSet();
    const int count = Count();
    switch (grouping_) {
    case GroupDay:
        return lastDay_ + period - count + 1;
    case GroupWeek:
        // The last week runs from lastDay_ - 6 to lastDay_; each earlier week ends the day before
        // the next one starts.
        return isEnd ? lastDay_ + 7.0 * (period + 1 - count) : lastDay_ + 7.0 * (period - count) + 1;
    case GroupMonth:
        return isEnd ? AddMonths(lastDay_, period + 1 - count) : AddMonths(lastDay_, period - count) + 1;
    case GroupHour:
        return period / 24.0;
    default:
        return period + 1;
    }
}

std::vector<int> TTrendPeriods::DaysOfEachPeriod() const {
    const int count = Count();
    std::vector<int> days(static_cast<std::size_t>(count), 0);
    // Hour p is counted once for each day strictly between the first and last day, plus once for
    // the first day if the first time is not after hour p, and once for the last day if the last
    // time is not before it.
    if (grouping_ == GroupHour) {
        const int span = DaysBetween(lastDay_, firstDay_);
        for (int p = 0; p < count; ++p) {
            const double hour = p / 24.0;
            days[static_cast<std::size_t>(p)] =
                span - 1 + (TimeOfDay(first_) <= hour ? 1 : 0) + (hour <= TimeOfDay(last_) ? 1 : 0);
        }
    } else if (lastDay_ < firstDay_) {
        std::fill(days.begin(), days.end(), 1);
    } else {
        for (double day = firstDay_; day <= lastDay_; ++day) {
            const int period = PeriodOf(day);
            if (period >= 0 && period < count)
                ++days[static_cast<std::size_t>(period)];
        }
    }
    for (int& d : days)
        d = std::max(d, 1);
    return days;
}

int TTrendPeriods::DaysIn(int period) const {
    const std::vector<int> days = DaysOfEachPeriod();
    return period >= 0 && period < static_cast<int>(days.size()) ? days[static_cast<std::size_t>(period)] : 1;
}

} // namespace qfo
