/*
 * Parses one line of a W3C extended log into a record view, and keeps the column map that the
 * "#Fields:" directive sets and the default date that "#Date:" sets. ParseDirective fills columns_
 * from field names. ParseW3CLine then splits each data line into tokens_, and every W3C reader
 * fetches its text through Column, which looks the field's token up in that map. ParseLine sets
 * record_ before any reader runs, and the readers write into it in turn: time, client, request,
 * numbers. Each failure stores its reason in failText_, and changed texts are built in stem_, so a
 * record's views last until the next line.
 */
#include "loading/parsing/LogLineParser.h"

#include "loading/building/DateRange.h"
#include "loading/building/PageTag.h"
#include "loading/parsing/LogFieldText.h"

#include <algorithm>
#include <cmath>

namespace qfo {
namespace {

constexpr std::int32_t NoColumn = -1;
constexpr std::int32_t NotKept = -2;

// W3C field names and the column each one sets; NotKept names are known but not used.
struct TFieldName {
    std::string_view Name;
    std::int32_t Column;
};

// A null reader refuses every text, so a parser built without date or time readers fails any date
// or time it meets.
bool ReadWith(TFixedTextReader reader, std::string_view text, TDateTime& value) {
    return reader != nullptr && reader(text, value);
}

// Unix seconds as a day number; false outside the years 1 to 9999.
bool UnixSecondsToDateTime(std::int64_t seconds, TDateTime& value) {
    // Example: 86400 seconds gives 1 + 25569 = 25570, the day after UnixEpochDay; the bounds are
    // checked in seconds before dividing.
    constexpr std::int64_t UnixEpochDay = 25569;
    constexpr std::int64_t FirstDay = -693593; // 0001-01-01
    constexpr std::int64_t EndDay = 2958466;   // 10000-01-01
    constexpr std::int64_t SecondsPerDay = 86400;
    if (seconds < (FirstDay - UnixEpochDay) * SecondsPerDay ||
        seconds >= (EndDay - UnixEpochDay) * SecondsPerDay)
        return false;
    value = static_cast<double>(seconds) / SecondsPerDay + UnixEpochDay;
    return true;
}

// A time of day that may carry a fraction of a second ("06:00:01.250").
bool ReadTimeOfDay(TFixedTextReader reader, std::string_view text, TDateTime& value) {
    // Nine digits keep units below 10^9, inside an int32; "06:00:01.250" gives units 250 and
    // fraction 250 / 10^3 = 0.25 s, added as 0.25 / 86400 of a day.
    constexpr std::size_t MaxFractionDigits = 9;
    const std::size_t point = text.find('.');
    double fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view digits = text.substr(point + 1);
        if (digits.empty() || digits.size() > MaxFractionDigits)
            return false;
        std::int32_t units = 0;
        // A sign after the point is refused before ReadInt32 sees the digits.
        if (digits[0] == '-' || digits[0] == '+' || !ReadInt32(digits, units))
            return false;
        fraction = units / std::pow(10.0, static_cast<double>(digits.size()));
    }
    // Without a point, substr(0, npos) passes the whole text to the reader.
    if (!ReadWith(reader, text.substr(0, point), value))
        return false;
    value += fraction / 86400;
    return true;
}

// A numeric W3C column logged as "-" has no value.
bool IsNoValue(std::string_view text) {
    return text == "-";
}

} // namespace

TLogLineParser::TLogLineParser(const TLogParserOptions& options)
    : IndexFile(options.IndexFile)
    , TimeCorrection(options.TimeCorrection)
    , ConvertToLower(options.ConvertToLower)
    , QueryAsFilename(options.QueryAsFilename)
    , MultipleSites(options.MultipleSites)
    , readFixedDate_(options.ReadFixedDate)
    , readFixedTime_(options.ReadFixedTime) {}

bool TLogLineParser::Fail(std::string reason) {
    failText_ = std::move(reason);
    return false;
}

TParseResult TLogLineParser::Result(bool parsed) {
    return parsed ? TParseResult::Parsed : TParseResult::Failed;
}

bool TLogLineParser::FailTooLong() {
    return Fail("Line is longer than " + std::to_string(MaxLineLength) + " bytes");
}

bool TLogLineParser::FailNotA(std::string_view text, const char* what) {
    failText_ = QuotedForMessage(text) + " is not a valid " + what;
    return false;
}

bool TLogLineParser::ReadBytesSent(std::string_view text) {
    std::int64_t bytes = 0;
    if (!IsNoValue(text) && !ReadInt64(text, bytes))
        return FailNotA(text, "integer value");
    if (bytes < 0)
        return FailNotA(text, "byte count");
    record_->BytesSent = bytes;
    return true;
}

bool TLogLineParser::SetTime(TDateTime time) {
    // A day inside either bound is inside in whole milliseconds too, without rounding it to them.
    static const TDateTime firstWholeDay = MinDateTime() + 1;
    static const TDateTime lastWholeDay = MaxDateTime() - 1;
    if (time > firstWholeDay && time < lastWholeDay) {
        record_->Time = time;
        return true;
    }
    // Near either bound the check is made on ToMillis values, so the accepted range is judged in
    // whole milliseconds.
    static const std::int64_t first = ToMillis(MinDateTime());
    static const std::int64_t last = ToMillis(MaxDateTime());
    const std::int64_t millis = ToMillis(time);
    if (millis < first || millis > last)
        return Fail("Time is outside the years 100 to 9999");
    record_->Time = time;
    return true;
}

std::string_view TLogLineParser::Column(TW3CColumn column) const {
    const std::int32_t index = columns_[column];
    // Slots past lastToken_ still hold views from an earlier, longer line, so the bound keeps them
    // out; NoColumn fails the first test.
    return index >= 0 && index <= lastToken_ ? tokens_[index] : std::string_view();
}

TParseResult TLogLineParser::ParseDirective(std::string_view line) {
    static constexpr TFieldName fieldNames[] = {
        {"date", ColDate},
        {"time", ColTime},
        {"c-ip", ColClientIP},
        {"cs-username", ColUserName},
        {"s-sitename", ColSiteName},
        {"s-computername", NotKept},
        {"s-ip", NotKept},
        {"s-port", NotKept},
        {"cs-method", ColMethod},
        {"cs-uri-stem", ColStem},
        {"cs-uri-query", ColQuery},
        {"sc-status", ColStatus},
        {"sc-win32-status", ColWin32Status},
        {"sc-bytes", ColBytesSent},
        {"cs-bytes", ColBytesReceived},
        {"time-taken", ColTimeTaken},
        {"cs-version", ColVersion},
        {"cs-host", ColHost},
        {"cs(User-Agent)", ColUserAgent},
        {"c-user-agent", ColUserAgent},
        {"cs(Cookie)", ColCookie},
        {"cs(Referer)", ColReferrer},
        {"c-referrer", ColReferrer},
        {"timestamp", ColTimestamp},
    };
    if (line.size() > MaxLineLength)
        return Result(FailTooLong());
    lastToken_ = SplitLogTokens(' ', line, tokens_);
    if (tokens_[0] == "#Fields:") {
        // Every column is reset first, so a field of an earlier "#Fields:" that this one lacks
        // reads as absent.
        columns_.fill(NoColumn);
        bool named = false;
        for (int token = 1; token <= lastToken_; ++token) {
            // Only blank tokens after "#Fields:" leave named false; unknown names still count as
            // named.
            named = named || !tokens_[token].empty();
            const auto* field = std::find_if(std::begin(fieldNames), std::end(fieldNames),
                                             [&](const TFieldName& f) { return f.Name == tokens_[token]; });
            if (field == std::end(fieldNames) || field->Column == NotKept)
                continue;
            // Without MultipleSites the site column stays NoColumn, which keeps ReadW3CRequest
            // from prefixing a site.
            if (field->Column == ColSiteName && !MultipleSites)
                continue;
            // Data lines have no directive token, so field token k is column k - 1; a name given
            // twice keeps its later place, and the user agent and referrer aliases share one
            // column.
            columns_[field->Column] = token - 1;
        }
        if (!named)
            return Result(Fail("The #Fields: directive names no field"));
    } else if (tokens_[0] == "#Date:") {
        // A "#Date:" with no value hands the reader an empty text.
        const std::string_view text = lastToken_ >= 1 ? tokens_[1] : std::string_view();
        TDateTime date = 0;
        // HasDefaultDate is cleared on a bad date while DefaultDate keeps its old value, so later
        // undated lines fail.
        HasDefaultDate = ReadWith(readFixedDate_, text, date);
        if (!HasDefaultDate)
            return Result(FailNotA(text, "date"));
        DefaultDate = date;
    }
    // Any other line is Parsed with nothing changed.
    return TParseResult::Parsed;
}

TParseResult TLogLineParser::ParseLine(std::string_view line) {
    TLogRecordView record;
    // Parsed into a local view first, so a failing line leaves LogData as it was; only a parsed
    // line is copied into owning strings.
    const TParseResult result = ParseLine(line, record);
    if (result == TParseResult::Parsed)
        LogData = record.As<std::string>();
    return result;
}

TParseResult TLogLineParser::ParseLine(std::string_view line, TLogRecordView& record) {
    // Set before the length check, so every reader below writes into this call's record.
    record_ = &record;
    if (line.size() > MaxLineLength)
        return Result(FailTooLong());
    switch (Format) {
    case FormatW3C:
        // Comments and directives between data lines are passed over.
        return line.starts_with('#') ? TParseResult::Skipped : Result(ParseW3CLine(line));
    case FormatApache:
        return Result(ParseApacheLine(line));
    default:
        // FormatUnknown, or any other value, yields Skipped without reading the line.
        return TParseResult::Skipped;
    }
}

bool TLogLineParser::ParseW3CLine(std::string_view line) {
    lastToken_ = SplitLogTokens(' ', line, tokens_);
    // A bad time fails before any other field is written, while a failure in ReadW3CNumbers leaves
    // client and request already filled.
    if (!ReadW3CTime())
        return false;
    ReadW3CClient();
    ReadW3CRequest();
    if (!ReadW3CNumbers())
        return false;
    record_->UserAgent = Column(ColUserAgent);
    // An absent cookie column gives "-", while absent user agent and referrer columns give empty
    // views.
    record_->Cookie = HasColumn(ColCookie) ? Column(ColCookie) : std::string_view("-");
    record_->Referrer = Column(ColReferrer);
    return true;
}

bool TLogLineParser::ReadW3CTime() {
    // Starts from the "#Date:" default; a date column replaces it, and a timestamp replaces both
    // date and time.
    TDateTime date = DefaultDate;
    bool dated = HasDefaultDate;
    TDateTime time = 0;
    if (const std::string_view text = Column(ColDate); !text.empty()) {
        if (!ReadWith(readFixedDate_, text, date))
            return FailNotA(text, "date");
        dated = true;
    }
    if (const std::string_view text = Column(ColTime);
        !text.empty() && !ReadTimeOfDay(readFixedTime_, text, time))
        return FailNotA(text, "time");
    if (const std::string_view text = Column(ColTimestamp); !text.empty() && !IsNoValue(text)) {
        std::int64_t seconds = 0;
        if (!ReadInt64(text, seconds))
            return FailNotA(text, "integer value");
        if (!UnixSecondsToDateTime(seconds, date))
            return FailNotA(text, "timestamp");
        dated = true;
        // The timestamp already holds the time of day, so a time column read above is dropped
        // rather than added twice.
        time = 0;
    }
    if (!dated)
        return Fail("No date: the line has no date column and no #Date: directive came before it");
    // Example: day d with time 06:00:00 gives d + 0.25, then TimeCorrection days are added before
    // SetTime checks the range.
    return SetTime(date + time + TimeCorrection);
}

void TLogLineParser::ReadW3CClient() {
    const std::string_view client = Column(ColClientIP);
    // The HasColumn test keeps an absent column's empty text from reaching StrToIP.
    record_->ClientIsIP = HasColumn(ColClientIP) && StrToIP(client, record_->ClientIP);
    // An address leaves the host empty; a named client becomes the host; "-" or empty falls back
    // to the cs-host column.
    if (record_->ClientIsIP)
        record_->ClientHost = {};
    else if (!client.empty() && client != "-")
        record_->ClientHost = client;
    else
        record_->ClientHost = Column(ColHost);
}

void TLogLineParser::ReadW3CRequest() {
    record_->Method = HasColumn(ColMethod) ? MethodCode(Column(ColMethod)) : MethodOther;
    record_->UserName = Column(ColUserName);
    const std::string_view column = Column(ColStem);
    std::string_view query = Column(ColQuery);
    // A "-" query means none, so it is neither stored nor appended to the stem.
    if (query == "-")
        query = {};
    record_->UriQuery = query;
    const bool sited = MultipleSites && HasColumn(ColSiteName);
    // When no site, lowering, query or backslash calls for a change, the stem stays a view into
    // the line itself.
    if (!sited && !ConvertToLower && !(QueryAsFilename && !query.empty()) && !HasBackslash(column)) {
        record_->UriStem = column;
        return;
    }
    // The site comes first, as it is; the query after the stem is not lowered.
    stem_.clear();
    if (sited) {
        stem_ += Column(ColSiteName);
        stem_ += ':';
    }
    // Lowering starts at stemStart, so a prefixed site keeps its case.
    const std::size_t stemStart = stem_.size();
    AppendSlashed(stem_, column);
    if (ConvertToLower)
        LowerAsciiInPlace(stem_.data() + stemStart, stem_.size() - stemStart);
    // The comparison skips the site prefix, so a sited tag image stem still gets no query.
    if (!query.empty() && QueryAsFilename && std::string_view(stem_).substr(stemStart) != TagImageStemText) {
        stem_ += '?';
        stem_ += query;
    }
    // This view into stem_ lasts until the next line rebuilds it.
    record_->UriStem = stem_;
}

bool TLogLineParser::ReadW3CNumbers() {
    record_->Status = 0;
    if (HasColumn(ColStatus)) {
        std::string_view status = Column(ColStatus);
        const auto digit =
            std::find_if(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Leading non-digits are cut, so "x404" reads as 404; a text with no digit at all becomes
        // empty and Status stays 0.
        status.remove_prefix(static_cast<std::size_t>(digit - status.begin()));
        if (!status.empty() && !ReadInt32(status, record_->Status))
            return FailNotA(status, "integer value");
    }
    record_->BytesSent = 0;
    // ReadBytesSent sets BytesSent and fails on a negative or non-integer count.
    if (HasColumn(ColBytesSent) && !ReadBytesSent(Column(ColBytesSent)))
        return false;
    record_->TimeTaken = 0;
    if (const std::string_view taken = Column(ColTimeTaken);
        HasColumn(ColTimeTaken) && !IsNoValue(taken) && !ReadInt32(taken, record_->TimeTaken))
        return FailNotA(taken, "integer value");
    return true;
}

} // namespace qfo
