/*
 * Reads and writes one text line per known file: name, file date, size, first hit and last hit,
 * joined by "*". CreateFromLine splits from the right, so the name may itself hold "*". WriteLine
 * refuses names containing a line break or NUL. The constructor truncates all three times to the
 * second, and SameAs treats times as equal when they differ by less than 1/MSecsPerDay.
 */
#include "loading/cache/KnownFile.h"

#include "platform/FileDate.h"
#include "platform/FixedFormats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qfo {

namespace {

constexpr char Separator = '*';

// The stored date-time form with a four-digit year: "2009-5-31 14:3:7", the time left out at midnight.
std::string DateTimeText(TDateTime value) {
    const DateParts d = DecodeDate(value);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%d-%d", d.year, d.month, d.day);
    const TimeParts t = DecodeTime(value);
    // At exactly midnight only the date is written, e.g. "2009-5-31".
    if (t.hour == 0 && t.minute == 0 && t.second == 0)
        return date;
    return std::string(date) + " " + FixedTimeToStr(value);
}

bool ReadInteger(std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be a number: "12a" fails and "-5" is accepted.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool SameDateTime(TDateTime a, TDateTime b) {
    return std::abs(a - b) < 1.0 / static_cast<double>(MSecsPerDay);
}

TKnownFile::TKnownFile(std::string name, TDateTime fileDate, std::int64_t size, TDateTime firstHit,
                       TDateTime lastHit)
    : Name(std::move(name))
    , FileDate(TruncateToSecond(fileDate))
    , Size(size)
    , FirstHit(TruncateToSecond(firstHit))
    , LastHit(TruncateToSecond(lastHit)) {}

std::optional<TKnownFile> TKnownFile::CreateFromLine(std::string_view line) {
    // The four fields after the name hold no "*", so a name may.
    std::array<std::string_view, 4> fields;
    // i runs from 3 down to 0. For example, "a*b*D1*5*D2*D3" gives fields D1, 5, D2 and D3,
    // leaving "a*b" as the name.
    for (std::size_t i = fields.size(); i-- > 0;) {
        const std::size_t cut = line.rfind(Separator);
        if (cut == std::string_view::npos)
            return std::nullopt;
        fields[i] = line.substr(cut + 1);
        line = line.substr(0, cut);
    }
    std::int64_t size = 0;
    TDateTime fileDate = 0;
    TDateTime firstHit = 0;
    TDateTime lastHit = 0;
    // A line with an empty name is rejected.
    if (line.empty() || !TryFixedStrToDateTime(fields[0], fileDate) || !ReadInteger(fields[1], size) ||
        !TryFixedStrToDateTime(fields[2], firstHit) || !TryFixedStrToDateTime(fields[3], lastHit))
        return std::nullopt;
    return TKnownFile(std::string(line), fileDate, size, firstHit, lastHit);
}

std::optional<std::string> TKnownFile::WriteLine() const {
    // The explicit length of 3 keeps the NUL inside the searched set.
    if (Name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return std::nullopt;
    const std::string separator(1, Separator);
    // The size is written in decimal, and each time is written with DateTimeText.
    return Name + separator + DateTimeText(FileDate) + separator + std::to_string(Size) + separator +
           DateTimeText(FirstHit) + separator + DateTimeText(LastHit);
}

bool TKnownFile::SameAs(const TKnownFile& other) const {
    return Name == other.Name && Size == other.Size && SameDateTime(FileDate, other.FileDate) &&
           SameDateTime(FirstHit, other.FirstHit) && SameDateTime(LastHit, other.LastHit);
}

} // namespace qfo
