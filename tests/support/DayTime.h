#pragma once

#include "platform/DateTime.h"

namespace qfo::test {

// The time of day `hours` into a calendar day.
inline TDateTime Day(int year, int month, int day, double hours = 0) {
    TDateTime date = 0;
    TryEncodeDate(year, month, day, date);
    return date + hours / 24;
}

} // namespace qfo::test
