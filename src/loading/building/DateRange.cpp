/*
 * Sets the default bounds of a load's date range and keeps the quick thresholds that Contains
 * tests first in step with each bound.
 */
#include "loading/building/DateRange.h"

namespace qfo {

TDateTime MinDateTime() {
    TDateTime value = 0;
    TryEncodeDate(100, 1, 1, value);
    return value;
}

TDateTime MaxDateTime() {
    TDateTime date = 0;
    TDateTime time = 0;
    TryEncodeDate(9999, 12, 31, date);
    TryEncodeTime(23, 59, 59, 999, time);
    // The time fraction added to the day gives the last millisecond of 9999-12-31.
    return date + time;
}

TDateRange::TDateRange()
    : first_(ToMillis(MinDateTime()))
    , end_(ToMillis(MaxDateTime()) + 1) {
    SetInside();
}

void TDateRange::SetStart(TDateTime first) {
    first_ = ToMillis(first);
    SetInside();
}

void TDateRange::SetStop(TDateTime end) {
    end_ = ToMillis(end);
    SetInside();
}

void TDateRange::SetInside() {
    // One day inside each bound, as TDateTime counts days.
    wellAfterFirst_ = FromMillis(first_) + 1;
    wellBeforeEnd_ = FromMillis(end_) - 1;
}

THitSpan::THitSpan() = default;

void THitSpan::Reset() {
    Earliest = MaxDateTime();
    Latest = MinDateTime();
}

} // namespace qfo
