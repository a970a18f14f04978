/*
 * Loads, saves and applies the date page's filter. LoadFrom reads the stored keys with fallbacks
 * and then calls CacheSettings. CacheSettings turns the page's values into day numbers and
 * millisecond bounds, and TestTime checks each session start or hit time against them.
 * CacheSettings must run again after the values change and before any test. A relative period is
 * resolved against the clock each time the settings are cached.
 */
#include "reports/DateParameter.h"

#include "model/LogItem.h"
#include "model/QuarryModel.h"
#include "model/Session.h"
#include "platform/Locale.h"

#include <cmath>
#include <string>

namespace qfo {
namespace {

constexpr std::int64_t MSecsPerHour = 3'600'000;

TDateTime WholeDay(TDateTime value) {
    // Floor rather than truncation, so a time before day 0 still falls in its own earlier day.
    return std::floor(value);
}

TDateTime EncodeDay(int year, int month, int day) {
    TDateTime result = 0;
    // A date that fails to encode leaves 0.
    TryEncodeDate(year, month, day, result);
    return result;
}

TDateTime MondayOf(TDateTime day) {
    // DayOfWeek counts from Sunday = 1, so Monday is 2.
    return day - (qfo::DayOfWeek(day) + 5) % 7;
}

TDateTime ModelFirstDay(const TQuarryModel* model) {
    // Without a model, the default range is today alone.
    return WholeDay(model ? model->GetFirstDate() : Now());
}

TDateTime ModelLastDay(const TQuarryModel* model) {
    return WholeDay(model ? model->GetLastDate() : Now());
}

// A stored date in the user's short date format; a text that is no such date takes the fallback.
TDateTime DateValue(const TParamList& list, std::string_view key, TDateTime fallback) {
    TDateTime date = 0;
    // A missing key and an unparsable text both take the fallback.
    return list.Has(key) && Locale().TryParseShortDate(list.Value(key), date) ? date : fallback;
}

// An integer key within [low, high]; anything else takes the default.
int BoundedValue(const TParamList& list, std::string_view key, int low, int high, int defaultValue) {
    const int value = list.IntValue(key, defaultValue);
    // Out-of-range values are replaced by the default, not clamped.
    return value < low || value > high ? defaultValue : value;
}

std::int64_t DayNumber(TDateTime wholeDay) {
    // Exact on a whole day, which TestTime's day number matches.
    return static_cast<std::int64_t>(wholeDay);
}

} // namespace

void RelativePeriodBounds(TRelativePeriod period, TDateTime today, TDateTime& first, TDateTime& last) {
    today = WholeDay(today);
    const DateParts parts = DecodeDate(today);
    switch (period) {
    case TRelativePeriod::Today:
        first = last = today;
        return;
    case TRelativePeriod::Yesterday:
        first = last = today - 1;
        return;
    case TRelativePeriod::Last7Days:
        // Counts today as one of the seven days.
        first = today - 6;
        last = today;
        return;
    case TRelativePeriod::Last30Days:
        first = today - 29;
        last = today;
        return;
    case TRelativePeriod::ThisWeek:
        first = MondayOf(today);
        last = first + 6;
        return;
    case TRelativePeriod::LastWeek:
        // The Monday of the date a week ago starts last week.
        first = MondayOf(today - 7);
        last = first + 6;
        return;
    case TRelativePeriod::ThisMonth:
        first = EncodeDay(parts.year, parts.month, 1);
        last = EncodeDay(parts.year, parts.month, DaysInMonth(parts.year, parts.month));
        return;
    case TRelativePeriod::LastMonth: {
        // January's previous month is December of the previous year.
        const int year = parts.month == 1 ? parts.year - 1 : parts.year;
        const int month = parts.month == 1 ? 12 : parts.month - 1;
        first = EncodeDay(year, month, 1);
        last = EncodeDay(year, month, DaysInMonth(year, month));
        return;
    }
    case TRelativePeriod::ThisYear:
        first = EncodeDay(parts.year, 1, 1);
        last = EncodeDay(parts.year, 12, 31);
        return;
    case TRelativePeriod::LastYear:
        first = EncodeDay(parts.year - 1, 1, 1);
        last = EncodeDay(parts.year - 1, 12, 31);
        return;
    }
}

void TDateParameter::LoadFrom(const TParamList& list) {
    TParameterSubFrame::LoadFrom(list);
    const std::string_view type = list.Value("DATEFILTERTYPE");
    // Any text other than empty, "all" or "range" selects a relative period.
    FilterType = type.empty() || type == "all" ? TFilterType::All
                 : type == "range"             ? TFilterType::Range
                                               : TFilterType::Relative;
    // A range that stores no dates of its own covers the model's whole span.
    BeginDate = ModelFirstDay(Model());
    EndDate = ModelLastDay(Model());
    if (FilterType == TFilterType::Range) {
        BeginDate = WholeDay(DateValue(list, "BEGINDATE", BeginDate));
        EndDate = WholeDay(DateValue(list, "ENDDATE", EndDate));
    }
    // RELFILTER counts only for a relative filter; otherwise it resets to 0.
    Relative = FilterType == TFilterType::Relative
                   ? BoundedValue(list, "RELFILTER", 0, RelativePeriodCount - 1, 0)
                   : 0;
    FromHour = BoundedValue(list, "FROMHOUR", 0, 23, 0);
    ToHour = BoundedValue(list, "TOHOUR", 1, 24, 24);
    DayOfWeek = BoundedValue(list, "DAYOFWEEK", 0, 7, 0);
    MonthOfYear = BoundedValue(list, "MONTHOFYEAR", 0, 12, 0);
    CacheSettings();
}

void TDateParameter::SaveTo(TParamList& list) {
    TParameterSubFrame::SaveTo(list);
    switch (FilterType) {
    case TFilterType::All:
        list.SetValue("DATEFILTERTYPE", "all");
        break;
    case TFilterType::Range:
        list.SetValue("DATEFILTERTYPE", "range");
        break;
    case TFilterType::Relative:
        list.SetValue("DATEFILTERTYPE", "relative");
        list.SetValue("RELFILTER", std::to_string(Relative));
        // The pickers show the period as it stands today.
        BeginDate = static_cast<TDateTime>(firstDay_);
        EndDate = static_cast<TDateTime>(lastDay_);
        break;
    }
    // Only a fixed range keeps its dates in the list.
    if (FilterType == TFilterType::Range) {
        list.SetValue("BEGINDATE", Locale().FormatShortDate(BeginDate));
        list.SetValue("ENDDATE", Locale().FormatShortDate(EndDate));
    } else {
        list.Remove("BEGINDATE");
        list.Remove("ENDDATE");
    }
    list.SetValue("FROMHOUR", std::to_string(FromHour));
    list.SetValue("TOHOUR", std::to_string(ToHour));
    // Any weekday or any month is stored as empty text.
    list.SetValue("DAYOFWEEK", DayOfWeek ? std::to_string(DayOfWeek) : "");
    list.SetValue("MONTHOFYEAR", MonthOfYear ? std::to_string(MonthOfYear) : "");
}

bool TDateParameter::IsDefault() const {
    // A range equal to the model's first and last days counts as all dates. A relative period is
    // never the default.
    const bool allDates = FilterType == TFilterType::All || (FilterType == TFilterType::Range &&
                                                             WholeDay(BeginDate) == ModelFirstDay(Model()) &&
                                                             WholeDay(EndDate) == ModelLastDay(Model()));
    return allDates && FromHour == 0 && ToHour == 24 && DayOfWeek == 0 && MonthOfYear == 0;
}

void TDateParameter::CacheSettings() {
    restrictDays_ = FilterType != TFilterType::All;
    TDateTime first = WholeDay(BeginDate);
    TDateTime last = WholeDay(EndDate);
    if (FilterType == TFilterType::Relative)
        RelativePeriodBounds(static_cast<TRelativePeriod>(Relative), Now(), first, last);
    firstDay_ = DayNumber(first);
    lastDay_ = DayNumber(last);
    // The hour test is skipped when the window is the whole day.
    restrictHours_ = FromHour > 0 || ToHour < 24;
    // Bounds in milliseconds from midnight: FromHour 9 gives 32,400,000 and ToHour 17 gives
    // 61,200,000. A hit at 17:00:00.000 fails the test because the upper bound is exclusive.
    fromMillis_ = FromHour * MSecsPerHour;
    toMillis_ = ToHour * MSecsPerHour;
    dayOfWeek_ = DayOfWeek;
    month_ = MonthOfYear;
}

void TDateParameter::ShiftPeriod(int direction) {
    // The length is inclusive: the 1st to the 7th is 7 days, so direction -1 moves to the 7 days
    // before.
    const TDateTime length = WholeDay(EndDate) - WholeDay(BeginDate) + 1;
    BeginDate = WholeDay(BeginDate) + direction * length;
    EndDate = WholeDay(EndDate) + direction * length;
}

bool TDateParameter::TestTime(TDateTime time) const {
    // Whole milliseconds, so that a time just before midnight never rounds into the next day.
    const std::int64_t millis = ToMillis(time);
    std::int64_t day = millis / MSecsPerDay;
    // Floor division: at -1 ms, day becomes -1 and timeOfDay 86,399,999, not day 0.
    if (millis % MSecsPerDay < 0)
        --day;
    const std::int64_t timeOfDay = millis - day * MSecsPerDay;
    if (restrictDays_ && (day < firstDay_ || day > lastDay_))
        return false;
    if (restrictHours_ && (timeOfDay < fromMillis_ || timeOfDay >= toMillis_))
        return false;
    // The day number goes back to a date to take its weekday, which counts from Sunday = 1.
    if (dayOfWeek_ && qfo::DayOfWeek(static_cast<TDateTime>(day)) != dayOfWeek_)
        return false;
    // The month check comes last and is skipped when any month is allowed.
    return !month_ || DecodeDate(static_cast<TDateTime>(day)).month == month_;
}

bool TDateParameter::TestSession(TSessionItem& session) {
    return TestTime(session.StartTime);
}

bool TDateParameter::TestHit(const TLogItem& hit) {
    return TestTime(hit.Time);
}

} // namespace qfo
