#pragma once

#include "platform/DateTime.h"
#include "reports/ParameterSubFrame.h"

#include <cstdint>

namespace qfo {

// The relative periods of the date page, by their index in RELFILTER.
enum class TRelativePeriod {
    Today,
    Yesterday,
    Last7Days,
    Last30Days,
    ThisWeek,
    LastWeek,
    ThisMonth,
    LastMonth,
    ThisYear,
    LastYear
};
constexpr int RelativePeriodCount = 10;

// The first and last whole day of a relative period seen from today (weeks run Monday to Sunday).
void RelativePeriodBounds(TRelativePeriod period, TDateTime today, TDateTime& first, TDateTime& last);

// The "Date" page: all dates, a fixed range or a period relative to today, an hour window, a weekday and a
// month.
class TDateParameter final : public TParameterSubFrame {
public:
    enum class TFilterType { All, Range, Relative };

    std::string ClassName() const override { return "TDateParameter"; }
    std::string Caption() const override { return "Date"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;
    bool TestSession(TSessionItem& session) override;
    bool TestHit(const TLogItem& hit) override;
    bool IsDefault() const override;
    void CacheSettings() override;

    // Moves the range back (direction -1) or on (+1) by its own length.
    void ShiftPeriod(int direction);

    // The page's values, as its controls show them.
    TFilterType FilterType = TFilterType::All;
    TDateTime BeginDate = 0; // whole days of the range
    TDateTime EndDate = 0;
    int Relative = 0;    // TRelativePeriod
    int FromHour = 0;    // 0 to 23
    int ToHour = 24;     // 1 to 24: the window ends before this hour
    int DayOfWeek = 0;   // 0 any, 1 Sunday .. 7 Saturday
    int MonthOfYear = 0; // 0 any, 1 January .. 12 December

private:
    bool TestTime(TDateTime time) const;

    // Prepared by CacheSettings.
    bool restrictDays_ = false;
    std::int64_t firstDay_ = 0;
    std::int64_t lastDay_ = 0;
    bool restrictHours_ = false;
    std::int64_t fromMillis_ = 0;
    std::int64_t toMillis_ = MSecsPerDay;
    int dayOfWeek_ = 0;
    int month_ = 0;
};

} // namespace qfo
