#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qfo {

// 0 when the times differ by less than one second, else 1 when a is later and -1 when it is earlier. Not a
// strict weak order: never a comparison for std::sort.
int CompareTimes(TDateTime a, TDateTime b);

// Clock form "[N days, ]hh:mm:ss"; word form "[N days, ][N hours, ]N minutes and N seconds".
std::string DurationToStr(double days, bool clockForm);

// The locale's short day name, a blank and the locale's short date.
std::string DayAndDateToStr(TDateTime date);

// The Monday on or before the date and the Sunday on or after it, both whole days.
void GetWeekBounds(TDateTime date, TDateTime& first, TDateTime& last);

} // namespace qfo
