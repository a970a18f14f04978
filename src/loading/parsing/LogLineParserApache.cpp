#include "loading/building/PageTag.h"
#include "loading/parsing/AddressField.h"
#include "loading/parsing/LogFieldText.h"
#include "loading/parsing/LogLineParser.h"
#include "platform/ByteScan.h"

#include <cstring>
#include <span>

namespace qfo {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Width of "dd/Mon/yyyy:hh:mm:ss" after the "["; the zone starts one blank later.
constexpr std::size_t StampWidth = 20;
constexpr std::size_t ZoneOffset = StampWidth + 2;
// Zones lie between -14:00 and +14:00.
constexpr int MaxZoneMinutes = 14 * 60;

std::size_t Find(std::string_view text, char c, std::size_t from) {
    if (from >= text.size())
        return npos;
    const char* const end = text.data() + text.size();
    const char* const hit = FindByte(text.data() + from, end, c);
    return hit == end ? npos : static_cast<std::size_t>(hit - text.data());
}

// The quote that closes a field opened before `from`: a quote after an odd run of backslashes is escaped
// and belongs to the field.
std::size_t FindClosingQuote(std::string_view text, std::size_t from) {
    for (std::size_t quote = Find(text, '"', from); quote != npos; quote = Find(text, '"', quote + 1)) {
        std::size_t backslashes = 0;
        while (quote - backslashes > from && text[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote;
    }
    return npos;
}

// The token from pos to the next blank (or the end); pos moves past that blank.
std::string_view NextToken(std::string_view line, std::size_t& pos) {
    const std::size_t start = std::min(pos, line.size());
    const char* const blank = FindByte(line.data() + start, line.data() + line.size(), ' ');
    const auto end = static_cast<std::size_t>(blank - line.data());
    pos = end < line.size() ? end + 1 : end;
    return {line.data() + start, end - start};
}

int MonthNumber(std::string_view name) {
    // Letter by letter, without a call of the library's compare for each month.
    static constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (name.size() != 3)
        return 0;
    for (std::size_t month = 0; month < 12; ++month) {
        const char* const letters = months.data() + 3 * month;
        if (name[0] == letters[0] && name[1] == letters[1] && name[2] == letters[2])
            return static_cast<int>(month) + 1;
    }
    return 0;
}

// A field of the stamp or the zone, at most four characters: digits alone are read in place, anything else
// (a sign, a blank, a letter) as ReadInt32 reads it.
bool ReadStampNumber(std::string_view text, std::int32_t& value) {
    std::int32_t number = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
        if (digit > 9)
            return ReadInt32(text, value);
        number = number * 10 + static_cast<std::int32_t>(digit);
    }
    if (text.empty())
        return ReadInt32(text, value);
    value = number;
    return true;
}

// "hh:mm:ss" at `at` when its six numbers' places hold digits alone, as nearly every stamp's do; anything
// else is left to ReadStampNumber, which reads it or says why not.
bool ReadClockDigits(const char* at, TimeParts& time) {
    int* const targets[] = {&time.hour, &time.minute, &time.second};
    for (int* const target : targets) {
        const unsigned tens = static_cast<unsigned char>(at[0]) - unsigned('0');
        const unsigned ones = static_cast<unsigned char>(at[1]) - unsigned('0');
        if (tens > 9 || ones > 9)
            return false;
        *target = static_cast<int>(tens * 10 + ones);
        at += 3;
    }
    return true;
}

// Where the request's next part ends from `from`: the next blank, or before it a "?" while no query has
// begun; the request's size when neither follows.
std::size_t NextRequestBreak(std::string_view request, std::size_t from, bool queryBegan) {
    const char* const begin = request.data();
    const char* const end = begin + request.size();
    const char* const at =
        from >= request.size() ? end : FindEitherByte(begin + from, end, ' ', queryBegan ? ' ' : '?');
    return static_cast<std::size_t>(at - begin);
}

} // namespace

bool TLogLineParser::ParseApacheLine(std::string_view line) {
    std::size_t pos = 0;
    record_->ClientIsIP = false;
    const std::string_view first = NextToken(line, pos);
    if (ReadAddressField(first, line.size(), record_->ClientIP)) {
        record_->ClientIsIP = true;
        record_->ClientHost = {};
    } else {
        record_->ClientHost = first;
        const std::size_t identStart = pos;
        const std::string_view second = NextToken(line, pos);
        if (StrToIP(second, record_->ClientIP)) {
            // The first field was the virtual host.
            SiteName.assign(first);
            record_->ClientHost = {};
            record_->ClientIsIP = true;
        } else {
            pos = identStart;
        }
    }
    NextToken(line, pos); // ident
    record_->UserName = NextToken(line, pos);

    const std::size_t bracket = Find(line, '[', pos);
    if (bracket == npos)
        return Fail("Date and time in \"[ ]\" missing");
    if (!ReadApacheTime(line, bracket))
        return false;

    const std::size_t openQuote = Find(line, '"', bracket + ZoneOffset);
    if (openQuote == npos)
        return Fail("Request in double quotes missing");
    const std::size_t closeQuote = FindClosingQuote(line, openQuote + 1);
    if (closeQuote == npos)
        return Fail("Request not closed by a double quote");
    if (!ParseApacheRequest(line.substr(openQuote + 1, closeQuote - openQuote - 1)))
        return false;

    pos = closeQuote + 2; // past the blank after the request
    const std::string_view status = NextToken(line, pos);
    if (!ReadInt32(status, record_->Status))
        return FailNotA(status, "integer value");
    record_->Reserved1 = 0;

    const std::size_t bytesStart = std::min(pos, line.size());
    const std::string_view bytes = NextToken(line, pos);
    const bool moreFollows = bytesStart + bytes.size() < line.size();
    if (!ReadBytesSent(bytes))
        return false;

    if (moreFollows) {
        ReadApacheAgentAndReferrer(line, pos);
    } else {
        record_->Referrer = "-";
        record_->UserAgent = "-";
    }
    record_->TimeTaken = 0;
    record_->Cookie = "-";
    return true;
}

bool TLogLineParser::ReadApacheTime(std::string_view line, std::size_t bracket) {
    if (line.size() - bracket <= StampWidth) {
        return Fail("Date and time cut short");
    }
    const std::string_view stamp = line.substr(bracket + 1, StampWidth);
    // The same date as the last stamp's read well before: its month and numbers are good.
    const bool sameDate = hasLastDate_ && std::memcmp(stamp.data(), lastDate_.data(), ApacheDateWidth) == 0;
    DateParts date;
    TimeParts time;
    if (!sameDate) {
        const std::string_view monthName = stamp.substr(3, 3);
        date.month = MonthNumber(monthName);
        if (date.month == 0) {
            return Fail("Month name \"" + std::string(monthName) + "\" unrecognised!");
        }
    }
    const std::pair<std::size_t, int*> numbers[] = {
        {0, &date.day}, {7, &date.year}, {12, &time.hour}, {15, &time.minute}, {18, &time.second}};
    const std::size_t dateNumbers = sameDate ? 0 : 2;
    const std::size_t clockNumbers = ReadClockDigits(stamp.data() + 12, time) ? 0 : 3;
    for (const auto& [at, target] : std::span(numbers).subspan(2 - dateNumbers, dateNumbers + clockNumbers)) {
        const std::string_view text = stamp.substr(at, at == 7 ? 4 : 2);
        if (!ReadStampNumber(text, *target))
            return FailNotA(text, "integer value");
    }
    if (!sameDate) {
        TDateTime newDay = 0;
        if (!TryEncodeDate(date.year, date.month, date.day, newDay))
            return FailNotA(stamp.substr(0, ApacheDateWidth), "date");
        std::memcpy(lastDate_.data(), stamp.data(), ApacheDateWidth);
        lastDay_ = newDay;
        hasLastDate_ = true;
    }
    const TDateTime day = lastDay_;
    TDateTime dayFraction = 0;
    if (!TryEncodeTime(time.hour, time.minute, time.second, 0, dayFraction))
        return FailNotA(stamp.substr(12, 8), "time");

    // The zone has a fixed place and width after the blank that follows the time.
    const std::string_view zone = line.substr(std::min(line.size(), bracket + ZoneOffset), ApacheZoneWidth);
    std::int64_t zoneSeconds = 0;
    if (!ReadApacheZone(zone, zoneSeconds))
        return false;
    const std::int64_t seconds = static_cast<std::int64_t>(day) * 86400 +
                                 ((time.hour * 60LL + time.minute) * 60 + time.second) - zoneSeconds;
    return SetTime(static_cast<double>(seconds) / 86400 + TimeCorrection);
}

// "+hhmm" is hh hours and mm minutes ahead of UTC; any other first character stands for behind. Hours and
// minutes that are no number count as 0.
bool TLogLineParser::ReadApacheZone(std::string_view zone, std::int64_t& seconds) {
    const bool whole = zone.size() == ApacheZoneWidth;
    if (whole && hasLastZone_ && std::memcmp(zone.data(), lastZone_.data(), ApacheZoneWidth) == 0) {
        seconds = lastZoneSeconds_;
        return true;
    }
    const auto numberAt = [&](std::size_t at) {
        std::int32_t value = 0;
        return at < zone.size() && ReadStampNumber(zone.substr(at, 2), value) ? std::int64_t{value} : 0;
    };
    const std::int64_t minutes = numberAt(1) * 60 + numberAt(3);
    if (minutes > MaxZoneMinutes || minutes < -MaxZoneMinutes)
        return FailNotA(zone.substr(0, zone.find(']')), "time zone");
    seconds = (zone.starts_with('+') ? 60 : -60) * minutes;
    if (whole) {
        std::memcpy(lastZone_.data(), zone.data(), ApacheZoneWidth);
        lastZoneSeconds_ = seconds;
        hasLastZone_ = true;
    }
    return true;
}

bool TLogLineParser::ParseApacheRequest(std::string_view request) {
    // Method, stem, then the query (when a "?" began one) and the protocol.
    constexpr int MaxParts = 4;
    std::string_view parts[MaxParts];
    int count = 0;
    bool queryBegan = false;
    std::size_t start = 0;
    for (std::size_t i = NextRequestBreak(request, 0, queryBegan); i < request.size();
         i = NextRequestBreak(request, start, queryBegan)) {
        const char c = request[i];
        const bool beginsQuery = c == '?' && (i + 1 == request.size() || request[i + 1] != ' ');
        parts[count++] = request.substr(start, i - start);
        if (count == MaxParts) {
            return Fail("Error in Apache Combined Request");
        }
        std::size_t next = i + 1;
        while (next < request.size() && request[next] == ' ')
            ++next;
        queryBegan = queryBegan || beginsQuery;
        start = next;
    }
    parts[count++] = request.substr(std::min(start, request.size()));

    if (count < 3) {
        record_->Method = MethodOther;
        record_->UriStem = {};
        record_->UriQuery = {};
        record_->Reserved3 = 0;
        return true;
    }
    record_->Method = MethodCode(parts[0]);
    // The query is the third part wherever its "?" stood.
    const std::string_view query = queryBegan && parts[2] != "-" ? parts[2] : std::string_view();
    const bool sited = MultipleSites && !SiteName.empty();
    const bool indexed = parts[1].ends_with('/') || parts[1].ends_with('\\');
    record_->UriQuery = query;
    if (!sited && !indexed && !ConvertToLower && !(QueryAsFilename && !query.empty()) &&
        !HasBackslash(parts[1])) {
        record_->UriStem = parts[1];
        return true;
    }
    stem_.clear();
    if (sited) {
        stem_ += SiteName;
        stem_ += ':';
    }
    const std::size_t stemStart = stem_.size();
    AppendSlashed(stem_, parts[1]);
    if (indexed)
        stem_ += IndexFile;
    if (!query.empty() && QueryAsFilename && std::string_view(stem_).substr(stemStart) != TagImageStemText) {
        stem_ += '?';
        stem_ += query;
    }
    if (ConvertToLower) {
        LowerAsciiInPlace(stem_.data(), stem_.size());
        if (QueryAsFilename) {
            query_.assign(query);
            LowerAsciiInPlace(query_.data(), query_.size());
            record_->UriQuery = query_;
        }
    }
    record_->UriStem = stem_;
    return true;
}

void TLogLineParser::ReadApacheAgentAndReferrer(std::string_view line, std::size_t pos) {
    const std::size_t open = Find(line, '"', pos);
    if (open == npos) {
        record_->Referrer = "-";
        record_->UserAgent = "-";
        return;
    }
    // An unclosed field runs to the end of the line.
    std::size_t close = FindClosingQuote(line, open + 1);
    if (close == npos)
        close = line.size();
    record_->Referrer = line.substr(open + 1, close - open - 1);
    const std::size_t opener = close + 2;
    if (opener >= line.size()) {
        record_->UserAgent = "-";
        return;
    }
    std::size_t end = line[opener] == '[' ? Find(line, ']', opener + 1) : FindClosingQuote(line, opener + 1);
    if (end == npos)
        end = line.size();
    record_->UserAgent = line.substr(opener + 1, end - opener - 1);
}

} // namespace qfo
