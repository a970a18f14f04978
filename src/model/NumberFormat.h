#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// The value rounded half away from zero to `precision` significant digits and shown with `decimals`
// decimals; scientific notation when it has more than `precision` digits before the separator.
std::string FormatFixed(double value, int precision, int decimals, std::string_view decimalSeparator);

// The value with the locale's thousands separators and at most two decimals, trailing zeros left out: the
// chart values' "#,##0.##".
std::string FormatGrouped(double value);

// Texts shown to the user; the decimal separator is the locale's.
std::string BytesToStr(std::int64_t bytes);
std::string MegabytesToStr(double megabytes);
std::string PercentToStr(double value, double total, int decimals);

// dividend / divisor when the divisor exceeds 0 by more than 0.01, else the dividend.
long double SafeDivide(long double dividend, long double divisor);

} // namespace qfo
