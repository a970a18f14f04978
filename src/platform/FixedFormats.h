#pragma once

#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace qfo {

// Dates and times stored in files and parameters, independent of the user's locale: 31 May 2009 is "09-5-31",
// seven seconds past 14:03 is "14:3:7". A date and time is the date, a blank and the time, the time left out
// at exact midnight.
std::string FixedDateToStr(TDateTime value);
std::string FixedTimeToStr(TDateTime value);
std::string FixedDateTimeToStr(TDateTime value);

// Reading takes year, month and day separated by "-". A year of one or two digits falls into the hundred
// years that begin fifty years before currentYear (by default, this year). False when the text is no date;
// the result is then left untouched.
bool TryFixedStrToDate(std::string_view text, TDateTime& result, int currentYear = 0);
// Hour, minute and optionally second, separated by ":".
bool TryFixedStrToTime(std::string_view text, TDateTime& result);
// A date, optionally followed by a blank and a time.
bool TryFixedStrToDateTime(std::string_view text, TDateTime& result, int currentYear = 0);

// As above, raising std::runtime_error "'text' is not a valid date" when the text is no date.
TDateTime FixedStrToDate(std::string_view text);

} // namespace qfo
