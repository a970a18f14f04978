#pragma once

#include "platform/DateTime.h"

#include <cstdint>

namespace qfo {

// The moments a load reads: from the first day's start up to, not including, the end day's start. By
// default every moment from 0100-01-01 to 9999-12-31 23:59:59.999.
class TDateRange {
public:
    TDateRange();
    void SetStart(TDateTime first) { first_ = ToMillis(first); }
    // The exclusive end.
    void SetStop(TDateTime end) { end_ = ToMillis(end); }
    bool Contains(TDateTime time) const {
        const std::int64_t millis = ToMillis(time);
        return millis >= first_ && millis < end_;
    }

private:
    std::int64_t first_;
    std::int64_t end_;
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
