#pragma once

#include "platform/DateTime.h"

#include <memory>
#include <string>
#include <string_view>

namespace qfo {

// The user's locale as far as texts shown to the user need it. Stored formats never use it.
class TLocale {
public:
    virtual ~TLocale() = default;
    virtual std::string DecimalSeparator() const = 0;
    virtual std::string ThousandSeparator() const = 0;
    // 1 = Sunday .. 7 = Saturday.
    virtual std::string ShortDayName(int dayOfWeek) const = 0;
    // The date in the locale's short date format, month names shown as numbers.
    virtual std::string FormatShortDate(TDateTime date) const = 0;
    // Reads a date written by FormatShortDate (the whole day); false for any other text. A two-digit year
    // falls within 50 years of the current one.
    virtual bool TryParseShortDate(std::string_view text, TDateTime& date) const = 0;
    // 1 = Sunday .. 7 = Saturday.
    virtual std::string LongDayName(int dayOfWeek) const = 0;
    // 1 = January .. 12 = December.
    virtual std::string LongMonthName(int month) const = 0;
    virtual std::string FormatLongDate(TDateTime date) const = 0;
    // The time of day in the locale's long time format, without a time zone.
    virtual std::string FormatLongTime(TDateTime time) const = 0;
};

// A locale by name ("C", "de_DE"); an empty name is the system's.
std::unique_ptr<TLocale> MakeLocale(const std::string& name);

const TLocale& Locale();
// Installs a locale (not owned); nullptr restores the system's.
void SetLocale(const TLocale* locale);

// The system locale's short date format in Qt's format letters (d, M, y), month names turned into numbers.
std::string ShortDateFormat();

// A date format whose month names become month numbers: every run of three "M" (any case) becomes "MM"
// until no "MMM" is left.
std::string WithoutMonthNames(std::string_view format);

} // namespace qfo
