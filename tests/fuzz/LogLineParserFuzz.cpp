// Feeds arbitrary bytes to the log line parser as lines of either format, directives included. Each line is
// copied into a buffer of its exact size so that any read past the line's end is caught.
#include "loading/FixedDateTimeStandIn.h"
#include "loading/building/DateRange.h"
#include "loading/parsing/LogLineParser.h"
#include "model/IPAddress.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void CheckAddressRoundTrip(std::string_view text) {
    qfo::TIPAddress address;
    if (!qfo::StrToIP(text, address))
        return;
    qfo::TIPAddress again;
    Check(qfo::StrToIP(qfo::IPToStr(address), again) && again == address);
    qfo::IsIPMask(text);
}

void FeedLine(qfo::TLogLineParser& parser, std::string_view line) {
    const qfo::TParseResult result = line.starts_with("#Fields:") || line.starts_with("#Date:")
                                         ? parser.ParseDirective(line)
                                         : parser.ParseLine(line);
    if (result == qfo::TParseResult::Failed)
        Check(!parser.FailReason().empty());
    if (result != qfo::TParseResult::Parsed || line.starts_with('#'))
        return;
    const qfo::TLogDataRec& record = parser.LogData;
    if (record.ClientIsIP)
        Check(record.ClientHost.empty());
    // A parsed line is a hit the model can hold: no negative size, a time in the years 100 to 9999.
    Check(record.BytesSent >= 0);
    Check(record.Time >= qfo::MinDateTime() - 1e-6 && record.Time <= qfo::MaxDateTime() + 1e-6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the format and the project switches.
    const std::uint8_t switches = data[0];
    qfo::TLogParserOptions options = qfo::test::StandInOptions();
    options.QueryAsFilename = switches & 2;
    options.ConvertToLower = switches & 4;
    options.MultipleSites = switches & 8;
    options.TimeCorrection = (switches & 16) ? 0.5 : 0;
    options.IndexFile = "index.html";
    qfo::TLogLineParser parser(options);
    parser.Format = (switches & 1) ? qfo::TLogLineParser::FormatApache : qfo::TLogLineParser::FormatW3C;
    if (switches & 32)
        parser.SiteName = "site";

    const char* text = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    while (left > 0) {
        const void* newline = std::memchr(text, '\n', left);
        const std::size_t length =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text) : left;
        std::unique_ptr<char[]> exact(new char[length == 0 ? 1 : length]);
        std::memcpy(exact.get(), text, length);
        const std::string_view line(exact.get(), length);
        FeedLine(parser, line);
        CheckAddressRoundTrip(line);
        const std::size_t step = newline ? length + 1 : length;
        text += step;
        left -= step;
    }
    return 0;
}
