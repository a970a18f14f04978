/*
 * Turns FTP directory listings into entries holding kind, size, time and name. Each line is tried
 * first as a Unix "ls -l" line and then as a DOS line. Lines that fit neither are skipped, as are
 * "." and "..". Tokenize splits on blanks and tabs and records where each token ends, so a name
 * containing blanks is taken as the rest of the line. Dates written without a year are placed by
 * `now`.
 */
#include "platform/FtpListing.h"

#include <array>
#include <cctype>

namespace qfo {
namespace {

struct Token {
    std::string_view text;
    std::size_t end; // offset in the line just after the token
};

// At most `most` tokens are cut, and the rest of the line stays unread.
std::vector<Token> Tokenize(std::string_view line, std::size_t most) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (tokens.size() < most) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

bool ParseNumber(std::string_view text, std::int64_t& value) {
    // Eighteen digits keep value * 10 + digit inside int64: 999,999,999,999,999,999 is under
    // 9.2e18.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

int MonthNumber(std::string_view text) {
    static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only three-letter names can match, compared without regard to ASCII case; 0 means no month.
    if (text.size() != 3) {
        return 0;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < 3; ++k) {
            same = same && std::tolower(static_cast<unsigned char>(text[k])) == names[i][k];
        }
        if (same) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// "HH:MM" with an optional "AM"/"PM" right after it.
bool ParseClock(std::string_view text, int& hour, int& minute) {
    bool pm = false, am = false;
    // A suffix is looked for only when something stands before it. "PM" alone is not stripped and
    // then fails for lack of a colon.
    if (text.size() > 2) {
        const std::string_view suffix = text.substr(text.size() - 2);
        pm = suffix == "PM" || suffix == "pm";
        am = suffix == "AM" || suffix == "am";
        if (pm || am) {
            text.remove_suffix(2);
        }
    }
    const auto colon = text.find(':');
    std::int64_t h = 0, m = 0;
    if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), h) ||
        !ParseNumber(text.substr(colon + 1), m) || m > 59) {
        return false;
    }
    if (am || pm) {
        if (h < 1 || h > 12) {
            return false;
        }
        // For example, 12AM gives 0, 12PM gives 12 and 1PM gives 13.
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23) {
        return false;
    }
    hour = static_cast<int>(h);
    minute = static_cast<int>(m);
    return true;
}

bool Encode(int year, int month, int day, int hour, int minute, TDateTime& result) {
    return TryEncodeDateTime({year, month, day}, {hour, minute, 0, 0}, result);
}

// Unix: month name, day, and either "HH:MM" (this year or the last) or a year.
bool ParseUnixDate(std::string_view monthText, std::string_view dayText, std::string_view last, TDateTime now,
                   TDateTime& result) {
    const int month = MonthNumber(monthText);
    std::int64_t day = 0, year = 0;
    if (month == 0 || !ParseNumber(dayText, day) || day > 31) {
        return false;
    }
    int hour = 0, minute = 0;
    // A number in the last field is a year, read with midnight as the time; anything else must be
    // a clock time.
    if (ParseNumber(last, year)) {
        return year >= 1 && year <= 9999 &&
               Encode(static_cast<int>(year), month, static_cast<int>(day), 0, 0, result);
    }
    if (!ParseClock(last, hour, minute)) {
        return false;
    }
    const int thisYear = DecodeDate(now).year;
    TDateTime candidate = 0;
    // A date without a year goes into this year unless it comes after now + 1. With now in March,
    // "Dec 5 10:00" therefore means last December.
    if (Encode(thisYear, month, static_cast<int>(day), hour, minute, candidate) && candidate <= now + 1) {
        result = candidate;
        return true;
    }
    // Last year is also used when this year cannot hold the date, such as Feb 29 in a year that is
    // not a leap year.
    return Encode(thisYear - 1, month, static_cast<int>(day), hour, minute, result);
}

TFtpEntryKind UnixKind(char c) {
    // Links, devices and the other mode letters all give Other.
    return c == '-' ? TFtpEntryKind::File : c == 'd' ? TFtpEntryKind::Directory : TFtpEntryKind::Other;
}

bool LooksLikeUnixMode(std::string_view text) {
    // Only the first ten characters are checked, a type letter and nine permission characters, so
    // a marker after them is accepted.
    if (text.size() < 10 || std::string_view("-dlbcpsD").find(text[0]) == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 1; i < 10; ++i) {
        if (std::string_view("rwxsStTl-").find(text[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The name is what follows the last date field and the one blank after it.
std::string NameAfter(std::string_view line, const Token& last) {
    std::size_t start = last.end;
    // Only one blank is skipped, so a name that itself begins with blanks keeps them.
    if (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    return std::string(line.substr(start));
}

std::optional<TFtpListEntry> ParseUnixLine(std::string_view line, TDateTime now) {
    // Eight tokens reach mode, links, owner, group, size, month, day and time or year. The name is
    // always cut from the line itself.
    const auto tokens = Tokenize(line, 8);
    if (tokens.size() < 7 || !LooksLikeUnixMode(tokens[0].text)) {
        return std::nullopt;
    }
    // With a group column the size is the fifth field, without one the fourth; the month name after the size
    // tells them apart, and a line whose date cannot be read is taken to have the group column.
    const auto fits = [&](std::size_t sizeAt, bool needMonth) {
        std::int64_t size = 0;
        return sizeAt + 3 < tokens.size() && ParseNumber(tokens[sizeAt].text, size) &&
               (!needMonth || MonthNumber(tokens[sizeAt + 1].text) != 0);
    };
    std::size_t sizeAt = 4;
    // For example, "-rw-r--r-- 1 ftp ftp 120 May 31 2009 a" has its size at 4. "-rw-r--r-- 1 ftp
    // 120 May 31 2009 a" fails there, because "May" is no number, and finds the size at 3. sizeAt
    // + 3 < size needs eight tokens for 4 and seven for 3.
    if (!fits(4, true)) {
        if (fits(3, true)) {
            sizeAt = 3;
        } else if (!fits(4, false)) {
            return std::nullopt;
        }
    }
    TFtpListEntry entry;
    entry.Kind = UnixKind(tokens[0].text[0]);
    // The result is not checked because fits has already parsed this token.
    ParseNumber(tokens[sizeAt].text, entry.Size);
    const Token& last = tokens[sizeAt + 3];
    entry.HasTime =
        ParseUnixDate(tokens[sizeAt + 1].text, tokens[sizeAt + 2].text, last.text, now, entry.Modified);
    if (!entry.HasTime) {
        // A date that cannot be read still gives an entry, with HasTime false and Modified 0.
        entry.Modified = 0;
    }
    entry.Name = NameAfter(line, last);
    if (entry.Kind == TFtpEntryKind::Other) {
        // The " -> target" part is cut only from Other entries, which include symbolic links. File
        // and directory names keep it whole.
        entry.Name = entry.Name.substr(0, entry.Name.find(" -> "));
    }
    if (entry.Name.empty()) {
        return std::nullopt;
    }
    return entry;
}

// "MM-DD-YY" or "MM-DD-YYYY" (also with "/"); two-digit years fall in the fifty years around now.
bool ParseDosDate(std::string_view text, std::string_view clock, TDateTime now, TDateTime& result) {
    const auto first = text.find_first_of("-/");
    const auto second = first == std::string_view::npos ? first : text.find_first_of("-/", first + 1);
    std::int64_t month = 0, day = 0, year = 0;
    if (second == std::string_view::npos || !ParseNumber(text.substr(0, first), month) ||
        !ParseNumber(text.substr(first + 1, second - first - 1), day) ||
        !ParseNumber(text.substr(second + 1), year) || month > 12 || day > 31 || year > 9999) {
        return false;
    }
    // Two digits or fewer after the second separator form a short year. With this year 2024, "09"
    // becomes 2009 and "80" becomes 2080, above 2073, and so 1980.
    if (text.size() - second - 1 <= 2) {
        const int thisYear = DecodeDate(now).year;
        year += thisYear - thisYear % 100;
        if (year > thisYear + 49) {
            year -= 100;
        }
    }
    int hour = 0, minute = 0;
    // The clock is required: a date with an unreadable time gives no time at all.
    return ParseClock(clock, hour, minute) && Encode(static_cast<int>(year), static_cast<int>(month),
                                                     static_cast<int>(day), hour, minute, result);
}

bool LooksLikeDosDate(std::string_view text) {
    // Only a rough test that picks DOS lines; the exact check happens in ParseDosDate.
    return text.size() >= 8 && std::isdigit(static_cast<unsigned char>(text[0])) &&
           text.find_first_of("-/") != std::string_view::npos;
}

std::optional<TFtpListEntry> ParseDosLine(std::string_view line, TDateTime now) {
    const auto tokens = Tokenize(line, 3);
    if (tokens.size() < 3 || !LooksLikeDosDate(tokens[0].text)) {
        return std::nullopt;
    }
    TFtpListEntry entry;
    // "<DIR>" marks a folder; otherwise the third token must be the size.
    if (tokens[2].text == "<DIR>") {
        entry.Kind = TFtpEntryKind::Directory;
    } else if (!ParseNumber(tokens[2].text, entry.Size)) {
        return std::nullopt;
    }
    std::size_t start = tokens[2].end;
    // Every blank before the name is skipped here, unlike on Unix lines where only one is.
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    entry.Name = std::string(line.substr(start));
    if (entry.Name.empty()) {
        return std::nullopt;
    }
    entry.HasTime = ParseDosDate(tokens[0].text, tokens[1].text, now, entry.Modified);
    if (!entry.HasTime) {
        entry.Modified = 0;
    }
    return entry;
}

} // namespace

std::optional<TFtpListEntry> ParseFtpListLine(std::string_view line, TDateTime now) {
    if (auto entry = ParseUnixLine(line, now)) {
        return entry;
    }
    return ParseDosLine(line, now);
}

std::vector<TFtpListEntry> ParseFtpListing(std::string_view text, TDateTime now) {
    std::vector<TFtpListEntry> entries;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no trailing newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A line ending in CR and LF loses its CR as well.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        auto entry = ParseFtpListLine(line, now);
        if (entry && entry->Name != "." && entry->Name != "..") {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

} // namespace qfo
