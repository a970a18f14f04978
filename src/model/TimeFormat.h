#pragma once

#include "platform/DateTime.h"

#include <cmath>
#include <string>

namespace qfo {

// 0 when the times differ by less than one second, else 1 when a is later and -1 when it is earlier. Not a
// strict weak order: never a comparison for std::sort. Inline: session lists sort by it.
inline int CompareTimes(TDateTime a, TDateTime b) {
    if (std::fabs(a - b) < 1.0 / 86400)
        return 0;
    return a > b ? 1 : -1;
}

// Clock form "[N days, ]hh:mm:ss"; word form "[N days, ][N hours, ]N minutes and N seconds".
std::string DurationToStr(double days, bool clockForm);

// The locale's short day name, a blank and the locale's short date.
std::string DayAndDateToStr(TDateTime date);

// The locale's short date, a blank and its long time; the time is left out at exact midnight.
std::string DateTimeToStr(TDateTime value);

// The Monday on or before the date and the Sunday on or after it, both whole days.
void GetWeekBounds(TDateTime date, TDateTime& first, TDateTime& last);

} // namespace qfo
