#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qfo {

// The format of one request line: Apache/NCSA when the fourth blank-separated token (the fifth, after a
// leading virtual host) opens the bracket of the request's date, time and zone, else unknown. Values as
// TLogLineParser::Format.
std::uint8_t LineFormat(std::string_view line);

// A W3C directive ("#Fields:", "#Software:" ...), as against the comment lines that other logs may carry.
bool IsW3CDirective(std::string_view line);

struct TDetectedFormat {
    std::uint8_t Format = 0;
    // Where reading begins: past a first request line of another format when the line after it told the
    // format, else 0.
    std::size_t Start = 0;
    // The first line that is neither blank nor a comment when it tells no format (the format is then unknown,
    // or told by the line after it); empty otherwise.
    std::string_view FirstRequestLine;
};

// The format of a log from the start of its text. Blank lines and comment lines ("#" but no W3C directive)
// are passed over: a W3C directive before any request line makes it W3C, otherwise the first request line
// tells the format, or, when it tells none, the request line after it.
TDetectedFormat DetectLogFormat(std::string_view text);

} // namespace qfo
