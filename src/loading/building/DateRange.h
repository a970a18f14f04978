#pragma once

#include "platform/DateTime.h"

#include <cstdint>

namespace qfo {

// The moments a load reads: from the first day's start up to, not including, the end day's start. By
// default every moment from 0100-01-01 to 9999-12-31 23:59:59.999.
class TDateRange {
public:
    TDateRange();
    void SetStart(TDateTime first);
    // The exclusive end.
    void SetStop(TDateTime end);
    bool Contains(TDateTime time) const {
        // A time more than a day inside both bounds is inside in whole milliseconds too: every line's time is
        // asked about, and most need no rounding.
        if (time > wellAfterFirst_ && time < wellBeforeEnd_)
            return true;
        const std::int64_t millis = ToMillis(time);
        return millis >= first_ && millis < end_;
    }

private:
    void SetInside();

    std::int64_t first_;
    std::int64_t end_;
    TDateTime wellAfterFirst_ = 0;
    TDateTime wellBeforeEnd_ = 0;
};

// The earliest and latest hit time of the file being read.
struct THitSpan {
    THitSpan();
    // Earliest at the largest and latest at the smallest date-time, so the first hit sets both.
    void Reset();
    void Widen(TDateTime time) {
        if (time < Earliest)
            Earliest = time;
        if (time > Latest)
            Latest = time;
    }

    TDateTime Earliest = 0;
    TDateTime Latest = 0;
};

// 0100-01-01 and 9999-12-31 23:59:59.999, the smallest and largest date-times.
TDateTime MinDateTime();
TDateTime MaxDateTime();

} // namespace qfo
