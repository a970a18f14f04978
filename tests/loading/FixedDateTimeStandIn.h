/*
 * Gives TLogParserOptions date and time readers so tests can read fixed-format dates and times
 * without the program's own readers. ReadNumbers splits text into exactly three decimal numbers,
 * and the two readers pass them on to TryEncodeDate or TryEncodeTime. StandInOptions returns
 * options with both readers set.
 */
#pragma once

#include "loading/parsing/LogParserOptions.h"
#include "platform/DateTime.h"

#include <charconv>
#include <string_view>

namespace qfo::test {

// Stand-in for the program's stored-format readers in tests: "y-m-d" (two-digit years are 20yy) and
// "H:m:s", numbers of any length, nothing else.
inline bool ReadNumbers(std::string_view text, char separator, int (&parts)[3]) {
    for (int i = 0; i < 3; ++i) {
        // The first two parts end at the separator and the third at the end of the text, so
        // "1-2-3-4" fails: the third from_chars stops at the '-' before the end.
        const std::size_t end = i < 2 ? text.find(separator) : text.size();
        if (end == std::string_view::npos || end == 0)
            return false;
        const auto [rest, error] = std::from_chars(text.data(), text.data() + end, parts[i]);
        if (error != std::errc() || rest != text.data() + end)
            return false;
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return true;
}

inline bool ReadStandInDate(std::string_view text, TDateTime& value) {
    int parts[3];
    return ReadNumbers(text, '-', parts) &&
           TryEncodeDate(parts[0] < 100 ? parts[0] + 2000 : parts[0], parts[1], parts[2], value);
}

inline bool ReadStandInTime(std::string_view text, TDateTime& value) {
    int parts[3];
    return ReadNumbers(text, ':', parts) && TryEncodeTime(parts[0], parts[1], parts[2], 0, value);
}

inline TLogParserOptions StandInOptions() {
    TLogParserOptions options;
    options.ReadFixedDate = ReadStandInDate;
    options.ReadFixedTime = ReadStandInTime;
    return options;
}

} // namespace qfo::test
