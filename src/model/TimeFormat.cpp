/*
 * Turns durations, date-times and weeks into display text and bounds. Whole days, weekdays and
 * millisecond counts come from the DateTime helpers, and day names, dates and times come from the
 * platform locale.
 */
#include "model/TimeFormat.h"

#include "platform/Locale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qfo {

std::string DurationToStr(double days, bool clockForm) {
    // Rounds to whole milliseconds and clamps negatives to zero. For example, 1.5 days gives one
    // whole day plus 43200 seconds, which is "1 days, 12:00:00" in clock form.
    const std::int64_t millis = std::max<std::int64_t>(0, std::llround(days * MSecsPerDay));
    const std::int64_t wholeDays = millis / MSecsPerDay;
    // This is the remainder within one day, so hours stay below 24 and the days are shown apart.
    const std::int64_t seconds = millis % MSecsPerDay / 1000;
    const auto hours = static_cast<long long>(seconds / 3600);
    const auto minutes = static_cast<long long>(seconds / 60 % 60);
    const auto secs = static_cast<long long>(seconds % 60);
    const auto dayCount = static_cast<long long>(wholeDays);
    char buffer[96];
    std::string text;
    if (wholeDays > 0) {
        std::snprintf(buffer, sizeof buffer, "%lld days, ", dayCount);
        text = buffer;
    }
    if (clockForm) {
        std::snprintf(buffer, sizeof buffer, "%2.2lld:%2.2lld:%2.2lld", hours, minutes, secs);
    } else {
        // Hours are shown when they are non-zero or when a day count precedes them, as in "2 days,
        // 0 hours, 5 minutes and 3 seconds".
        if (hours > 0 || wholeDays > 0) {
            std::snprintf(buffer, sizeof buffer, "%lld hours, ", hours);
            text += buffer;
        }
        std::snprintf(buffer, sizeof buffer, "%lld minutes and %lld seconds", minutes, secs);
    }
    // The buffer holds only the last part written, either the clock or the minutes and seconds,
    // and it follows any day and hour text.
    return text + buffer;
}

std::string DateTimeToStr(TDateTime value) {
    const TLocale& locale = Locale();
    const std::string date = locale.FormatShortDate(value);
    const std::int64_t millis = ToMillis(value);
    // A whole number of days in milliseconds means exact midnight, so only the date is shown.
    if (millis % MSecsPerDay == 0)
        return date;
    return date + " " + locale.FormatLongTime(value);
}

std::string DayAndDateToStr(TDateTime date) {
    const TLocale& locale = Locale();
    return locale.ShortDayName(DayOfWeek(date)) + " " + locale.FormatShortDate(date);
}

void GetWeekBounds(TDateTime date, TDateTime& first, TDateTime& last) {
    // Drops the time of day so that both bounds are whole days.
    const double day = std::floor(date);
    // Days since Monday: DayOfWeek counts 1 = Sunday, so Monday is 2.
    const int sinceMonday = (DayOfWeek(day) + 5) % 7;
    // For a Sunday (1), (1 + 5) % 7 is 6, so first is six days back. For a Monday (2) it is 0, so
    // first is that Monday.
    first = day - sinceMonday;
    last = first + 6;
}

} // namespace qfo
