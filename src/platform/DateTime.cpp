/*
 * Converts between calendar dates and a day-number format in which the whole part counts days from
 * 1899-12-30 and the fraction is the time of day. Encoding checks each part's range and then turns
 * the date into a day count with integer arithmetic. Decoding first rounds to whole milliseconds
 * through ToMillis, so the date, the time and the weekday all come from the same exact integer.
 * Now reads the local clock and encodes it the same way.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace qfo {
namespace {

// Days between 1899-12-30 (day 0) and 1970-01-01.
constexpr std::int64_t UnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-calendar algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so that February, with its leap day, ends the year. The era
    // division rounds down for negative years.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in one 400-year Gregorian cycle.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateParts CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The day is checked against the real month length, so 2023-02-29 is rejected while 2024-02-29
    // is accepted.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // For example, 1970-01-01 gives 0 + 25569 = 25569.0.
    result = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + UnixEpochDay);
    return true;
}

bool TryEncodeDateTime(const DateParts& date, const TimeParts& time, TDateTime& result) {
    TDateTime day = 0;
    TDateTime fraction = 0;
    if (!TryEncodeDate(date.year, date.month, date.day, day) ||
        !TryEncodeTime(time.hour, time.minute, time.second, time.msec, fraction))
        return false;
    result = day + fraction;
    return true;
}

std::int64_t ToMillis(TDateTime value) {
    return std::llround(value * static_cast<double>(MSecsPerDay));
}

TDateTime FromMillis(std::int64_t millis) {
    const std::int64_t day =
        millis >= 0 ? millis / MSecsPerDay : -((-millis + MSecsPerDay - 1) / MSecsPerDay);
    const std::int64_t rest = millis - day * MSecsPerDay;
    return static_cast<double>(day) + static_cast<double>(rest) / static_cast<double>(MSecsPerDay);
}

DateParts DecodeDate(TDateTime value) {
    // Floor division on the millisecond count: -0.25 gives day -1, and 25569.5 gives day 25569,
    // which is 1970-01-01.
    const std::int64_t day = ToMillis(value) / MSecsPerDay - (ToMillis(value) % MSecsPerDay < 0 ? 1 : 0);
    return CivilFromDays(day - UnixEpochDay);
}

TimeParts DecodeTime(TDateTime value) {
    std::int64_t ms = ToMillis(value) % MSecsPerDay;
    // Negative values count from the start of their own, earlier day, so -0.25 gives 18:00.
    if (ms < 0)
        ms += MSecsPerDay;
    TimeParts t;
    t.msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

int DayOfWeek(TDateTime value) {
    // Day 0 (1899-12-30) was a Saturday.
    const std::int64_t day = ToMillis(value) / MSecsPerDay;
    // Day 0 maps to ((0 + 13) % 7) + 1 = 7, Saturday, and day 1 maps to 1, Sunday. The added 7
    // keeps the result positive for negative days.
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

TDateTime Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    TDateTime result = 0;
    TryEncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                      {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms}, result);
    return result;
}

} // namespace qfo
