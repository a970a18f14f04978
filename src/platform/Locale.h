#pragma once

#include <string>

namespace qfo {

// The user's locale, for texts shown to the user only; stored formats never follow it.

// The locale's short date format in Qt's format letters (d, M, y), with month names turned into month
// numbers, read once per run.
std::string ShortDateFormat();

// Every run of three "M" (any case) becomes "MM" while the upper-cased format still holds "MMM":
// "dd-MMM-yyyy" becomes "dd-MM-yyyy", "MMMM d, yyyy" becomes "MM d, yyyy".
std::string WithoutMonthNames(std::string format);

} // namespace qfo
