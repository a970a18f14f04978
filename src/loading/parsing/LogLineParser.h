#pragma once

#include "loading/parsing/LogDataRec.h"
#include "loading/parsing/LogParserOptions.h"
#include "loading/parsing/LogTokenizer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

enum class TParseResult {
    Parsed,  // the line filled the record
    Skipped, // a comment or a line of no known format: nothing to record
    Failed,  // the line cannot be parsed; FailReason() says why
};

// Turns one line of a W3C extended or Apache/NCSA access log into a record. Lines are only read, never
// changed: a record's texts are views into the line, or into the parser's own room where a text is changed
// (a stem with its site, slashes, index file or query, a lowered query).
class TLogLineParser {
public:
    enum : std::uint8_t { FormatUnknown = 0, FormatW3C = 1, FormatApache = 2 };

    // The longest line accepted: the size of one read buffer.
    static constexpr std::size_t MaxLineLength = 2'000'000;

    explicit TLogLineParser(const TLogParserOptions& options);

    // "#Fields:" and "#Date:" lines; other lines change nothing. Fails on a "#Fields:" that names no field,
    // which leaves no column, and on a "#Date:" that is no date, which leaves no default date.
    TParseResult ParseDirective(std::string_view line);
    // Into LogData, a copy that owns its texts.
    TParseResult ParseLine(std::string_view line);
    // Into a record of the caller's, whose texts stay good while the line does and until the next line.
    TParseResult ParseLine(std::string_view line, TLogRecordView& record);
    const std::string& FailReason() const { return failText_; }

    // The record of the line parsed last into it; a line that does not parse leaves it as it was.
    TLogDataRec LogData;
    std::uint8_t Format = FormatW3C;
    // Date of W3C lines without a date column, from the last "#Date:"; such lines fail while there is none.
    TDateTime DefaultDate = 0;
    bool HasDefaultDate = false;
    std::string IndexFile;
    double TimeCorrection = 0;
    bool ConvertToLower = false;
    bool QueryAsFilename = false;
    bool MultipleSites = false;
    // The log's site: set by the caller when a log begins and by Apache lines with a virtual host.
    std::string SiteName;

private:
    enum TW3CColumn {
        ColDate,
        ColTime,
        ColClientIP,
        ColUserName,
        ColMethod,
        ColStem,
        ColQuery,
        ColStatus,
        ColWin32Status,
        ColBytesSent,
        ColBytesReceived,
        ColTimeTaken,
        ColVersion,
        ColHost,
        ColUserAgent,
        ColCookie,
        ColReferrer,
        ColTimestamp,
        ColSiteName,
        ColumnCount
    };

    bool ParseW3CLine(std::string_view line);
    bool ReadW3CTime();
    void ReadW3CClient();
    void ReadW3CRequest();
    bool ReadW3CNumbers();

    bool ParseApacheLine(std::string_view line);
    bool ReadApacheTime(std::string_view line, std::size_t bracket);
    bool ReadApacheZone(std::string_view zone, std::int64_t& seconds);
    bool ParseApacheRequest(std::string_view request);
    void ReadApacheAgentAndReferrer(std::string_view line, std::size_t pos);

    bool HasColumn(TW3CColumn column) const { return columns_[column] >= 0; }
    // An absent column and one past the line's last token read as empty.
    std::string_view Column(TW3CColumn column) const;

    // "-" is no value and reads as 0; a count must not be negative.
    bool ReadBytesSent(std::string_view text);
    // Sets the record's Time when the model can hold it (the years 100 to 9999).
    bool SetTime(TDateTime time);

    // Each sets failText_ and returns false.
    bool Fail(std::string reason);
    bool FailTooLong();
    bool FailNotA(std::string_view text, const char* what);
    static TParseResult Result(bool parsed);

    TFixedTextReader readFixedDate_;
    TFixedTextReader readFixedTime_;
    std::array<std::int32_t, ColumnCount> columns_{};
    TLogTokens tokens_;
    int lastToken_ = 0;
    std::string failText_;
    // The record the line being parsed fills; set by ParseLine, so a copied parser points nowhere stale.
    TLogRecordView* record_ = nullptr;
    // The line's stem and query where they are not the line's own bytes.
    std::string stem_;
    std::string query_;
    // The date ("dd/Mon/yyyy") and the zone ("+hhmm") of the last Apache stamps that read well, with their
    // values: most lines share both with the line before, and those are then not read again.
    static constexpr std::size_t ApacheDateWidth = 11;
    static constexpr std::size_t ApacheZoneWidth = 5;
    std::array<char, ApacheDateWidth> lastDate_{};
    TDateTime lastDay_ = 0;
    bool hasLastDate_ = false;
    std::array<char, ApacheZoneWidth> lastZone_{};
    std::int64_t lastZoneSeconds_ = 0;
    bool hasLastZone_ = false;
};

} // namespace qfo
