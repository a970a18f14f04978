/*
 * Reading helpers for parameter pages: parsing a kilobyte figure that may use the locale's decimal
 * separator, and picking a list item by its text ignoring case.
 */
#include "reports/PageValues.h"

#include "model/TextCompare.h"
#include "platform/Locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qfo {

double KilobyteValue(std::string_view text) {
    std::string number(Trim(text));
    const std::string separator = Locale().DecimalSeparator();
    // With a one-character separator such as ',', "1,5" becomes "1.5", as from_chars reads only
    // '.'.
    if (separator.size() == 1)
        std::replace(number.begin(), number.end(), separator.front(), '.');
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) || value < 0)
        return 0;
    return value;
}

std::string_view ChooseIgnoringCase(std::string_view value, std::span<const std::string_view> items,
                                    std::string_view fallback) {
    for (const std::string_view item : items)
        if (SameText(item, value))
            return item;
    return fallback;
}

} // namespace qfo
