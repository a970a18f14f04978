/*
 * Turns numbers into display text. FormatFixed renders the magnitude with seventeen significant
 * digits, rounds the digit string by hand and lays the digits out around the decimal exponent,
 * handing over to Scientific when the integer part has more digits than the precision allows.
 * FormatGrouped and the byte, megabyte and percent helpers build on FormatFixed with the locale's
 * separators.
 */
#include "model/NumberFormat.h"

#include "platform/Locale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qfo {
namespace {

// Adds one to a decimal digit string; false when it overflows (all nines).
bool IncrementDigits(std::string& digits) {
    // Carries from the last digit, turning nines into zeros: "199" becomes "200", while "99"
    // becomes "00" and returns false so that the caller can prepend "1".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

std::string Scientific(double value, int precision, std::string_view separator) {
    char buffer[64];
    // Asking for precision - 1 digits after the point gives precision significant digits.
    std::snprintf(buffer, sizeof buffer, "%.*E", precision - 1, value);
    std::string text(buffer);
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, separator);
    // Three exponent digits at least.
    const auto e = text.find('E');
    // Skips the 'E' and its sign, so "1.5E+07" keeps "07" and is padded to "1.5E+007".
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 3)
        exponent.insert(0, "0");
    return text.substr(0, e + 2) + exponent;
}

} // namespace

std::string FormatFixed(double value, int precision, int decimals, std::string_view decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Seventeen significant digits hold the double exactly enough for decimal rounding.
    char buffer[64];
    // Lays the magnitude out as "d.dddddddddddddddde±XX": buffer[0] is the leading digit, the next
    // 16 digits start at buffer + 2, and buffer + 19 is the exponent's sign.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 16);
    int exponent = std::atoi(buffer + 19);
    if (value != 0 && exponent + 1 > precision)
        return Scientific(value, precision, decimalSeparator);

    // This is the number of digits that survive rounding. For 2.5 with 0 decimals, the exponent is
    // 0 and kept is 1, so "2" is kept and the next digit '5' rounds it up to "3".
    const int kept = std::min(precision, exponent + 1 + decimals);
    std::string rounded = kept > 0 ? digits.substr(0, static_cast<std::size_t>(kept)) : std::string();
    if (kept >= 0 && kept < static_cast<int>(digits.size()) &&
        digits[static_cast<std::size_t>(kept)] >= '5') {
        // For 9.96 with 1 decimal, "99" overflows to "00" and becomes "100" with exponent 1,
        // giving "10.0". For kept 0, 0.006 with 2 decimals becomes "1" at exponent -2, giving
        // "0.01".
        if (!IncrementDigits(rounded)) {
            rounded.insert(0, "1");
            ++exponent;
        }
    }
    if (kept < 0)
        rounded.clear();
    // Positions are counted from the leading digit at index 0, and any place outside the kept
    // digits reads as '0'.
    const auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(rounded.size())
                   ? rounded[static_cast<std::size_t>(index)]
                   : '0';
    };
    std::string text;
    for (int i = 0; i <= exponent; ++i)
        text += digitAt(i);
    if (text.empty())
        text = "0";
    if (decimals > 0) {
        text += decimalSeparator;
        for (int j = 1; j <= decimals; ++j)
            text += digitAt(exponent + j);
    }
    // The minus sign is shown only when a nonzero digit is shown, so -0.001 with 2 decimals
    // becomes "0.00".
    if (std::signbit(value) && text.find_first_of("123456789") != std::string::npos)
        text.insert(0, "-");
    return text;
}

std::string FormatGrouped(double value) {
    const TLocale& locale = Locale();
    const std::string separator = locale.DecimalSeparator();
    std::string text = FormatFixed(value, 18, 2, separator);
    // An 'E' marks scientific notation, and an 'N' marks NAN or INF.
    if (text.find('E') != std::string::npos || text.find('N') != std::string::npos)
        return text;
    const std::size_t point = text.find(separator);
    std::string decimals = text.substr(point + separator.size());
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    const bool negative = text.front() == '-';
    const std::string digits = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.ThousandSeparator();
        grouped += digits[i];
    }
    return (negative ? "-" : "") + grouped + (decimals.empty() ? "" : separator + decimals);
}

std::string BytesToStr(std::int64_t bytes) {
    const std::string separator = Locale().DecimalSeparator();
    const auto count = static_cast<double>(bytes);
    // The limits are inclusive: 1024 shows as "1024 B", and 1025 shows as "1.0 KB".
    if (bytes <= 1024)
        return std::to_string(bytes) + " B";
    if (bytes <= 1048576)
        return FormatFixed(count / 1024, 7, 1, separator) + " KB";
    if (bytes <= 1073741824)
        return FormatFixed(count / 1048576, 7, 1, separator) + " MB";
    return FormatFixed(count / 1073741824, 7, 1, separator) + " GB";
}

std::string MegabytesToStr(double megabytes) {
    const std::string separator = Locale().DecimalSeparator();
    if (megabytes <= 1.0 / 1024)
        // Halves round to even.
        return std::to_string(std::llrint(megabytes * 1048576)) + " B";
    if (megabytes <= 1)
        return FormatFixed(megabytes * 1024, 7, 1, separator) + " KB";
    if (megabytes > 1024)
        return FormatFixed(megabytes / 1024, 10, 1, separator) + " GB";
    return FormatFixed(megabytes, 7, 1, separator) + " MB";
}

std::string PercentToStr(double value, double total, int decimals) {
    // A total of zero or less shows as 0%.
    const double percent = total > 0 ? value / total * 100 : 0;
    return FormatFixed(percent, 7, decimals, Locale().DecimalSeparator()) + "%";
}

long double SafeDivide(long double dividend, long double divisor) {
    // For example, a divisor of 0.005 returns the dividend unchanged.
    return divisor > 0.01L ? dividend / divisor : dividend;
}

} // namespace qfo
