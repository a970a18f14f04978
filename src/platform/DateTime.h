#pragma once

#include <cstdint>

namespace qfo {

// Dates and times are day numbers: days since 1899-12-30 in local time, the time of day as the fraction.
using TDateTime = double;

constexpr std::int64_t MSecsPerDay = 86'400'000;

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// False when a part is out of range; the result is then left untouched.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Inline: a log's every line has its clock checked, and a caller that only checks drops the division.
inline bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return true;
}
bool TryEncodeDateTime(const DateParts& date, const TimeParts& time, TDateTime& result);

DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// Whole milliseconds since day 0, rounded to the nearest; exact integer arithmetic for time comparisons.
std::int64_t ToMillis(TDateTime value);
TDateTime FromMillis(std::int64_t millis);

// The current local date and time.
TDateTime Now();

} // namespace qfo
