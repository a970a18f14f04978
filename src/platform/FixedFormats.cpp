/*
 * Writes dates and times as numbers without leading zeros, except a two-digit year. Parsing trims
 * outer blanks and splits the text on its separator into runs of digits with SplitNumbers. It
 * widens short years with ExpandYear before encoding the parts. The date-and-time parser splits at
 * the first blank and adds the separately encoded date and time.
 */
#include "platform/FixedFormats.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qfo {
namespace {

// Nine digits keep value * 10 + digit inside a 32-bit int; the largest, 999999999, fits.
constexpr std::size_t MaxNumberLength = 9;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

struct Number {
    int value = 0;
    std::size_t digits = 0;
};

// The parts of text between the separators, each a run of digits; nothing when any part is not.
std::optional<std::vector<Number>> SplitNumbers(std::string_view text, char separator) {
    std::vector<Number> parts;
    std::size_t start = 0;
    // The loop stops after a fourth part. Dates need three parts and times two or three, so text
    // with five or more parts gives nothing.
    while (parts.size() <= 3) {
        // find gives npos when no separator follows, and min turns that into the text's end, so
        // the last part runs to the end.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        // An empty part, from two separators together or one at either end as in "09-5-", makes
        // the whole text invalid.
        if (part.empty() || part.size() > MaxNumberLength)
            return std::nullopt;
        Number number{0, part.size()};
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number.value = number.value * 10 + (c - '0');
        }
        parts.push_back(number);
        if (end == text.size())
            return parts;
        start = end + 1;
    }
    return std::nullopt;
}

// For example, with currentYear 2024 the base is 1974 and the century 1900. "09" becomes 1909,
// which is below the base and so moves to 2009. "80" stays 1980. Short years thus fall in 1974 to
// 2073, and three or more digits are taken as written.
int ExpandYear(const Number& year, int currentYear) {
    if (year.digits > 2)
        return year.value;
    const int centuryBase = currentYear - 50;
    int result = year.value + centuryBase / 100 * 100;
    if (result < centuryBase)
        result += 100;
    return result;
}

} // namespace

std::string FixedDateToStr(TDateTime value) {
    const DateParts d = DecodeDate(value);
    // Only the last two digits of the year are written, padded to two; month and day carry no
    // leading zero.
    const int year = d.year % 100;
    return (year < 10 ? "0" : "") + std::to_string(year) + "-" + std::to_string(d.month) + "-" +
           std::to_string(d.day);
}

std::string FixedTimeToStr(TDateTime value) {
    const TimeParts t = DecodeTime(value);
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

std::string FixedDateTimeToStr(TDateTime value) {
    const TimeParts t = DecodeTime(value);
    // Only an exact midnight, down to the millisecond, drops the time part.
    if (t.hour == 0 && t.minute == 0 && t.second == 0 && t.msec == 0)
        return FixedDateToStr(value);
    return FixedDateToStr(value) + " " + FixedTimeToStr(value);
}

bool TryFixedStrToDate(std::string_view text, TDateTime& result, int currentYear) {
    const auto parts = SplitNumbers(Trimmed(text), '-');
    if (!parts || parts->size() != 3)
        return false;
    // Zero means this year, read from the clock on each call.
    if (currentYear == 0)
        currentYear = DecodeDate(Now()).year;
    return TryEncodeDate(ExpandYear((*parts)[0], currentYear), (*parts)[1].value, (*parts)[2].value, result);
}

bool TryFixedStrToTime(std::string_view text, TDateTime& result) {
    const auto parts = SplitNumbers(Trimmed(text), ':');
    if (!parts || parts->size() < 2 || parts->size() > 3)
        return false;
    const int second = parts->size() == 3 ? (*parts)[2].value : 0;
    return TryEncodeTime((*parts)[0].value, (*parts)[1].value, second, 0, result);
}

bool TryFixedStrToDateTime(std::string_view text, TDateTime& result, int currentYear) {
    text = Trimmed(text);
    // With no blank, npos as the substr length takes the whole text, so the text is read as a date
    // alone.
    const std::size_t blank = text.find(' ');
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryFixedStrToDate(text.substr(0, blank), date, currentYear))
        return false;
    // The time part is trimmed again by TryFixedStrToTime, so several blanks between date and time
    // are accepted.
    if (blank != std::string_view::npos && !TryFixedStrToTime(text.substr(blank + 1), time))
        return false;
    result = date + time;
    return true;
}

TDateTime FixedStrToDate(std::string_view text) {
    TDateTime result = 0;
    if (!TryFixedStrToDate(text, result))
        throw std::runtime_error("'" + std::string(text) + "' is not a valid date");
    return result;
}

} // namespace qfo
