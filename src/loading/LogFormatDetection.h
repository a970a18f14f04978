#pragma once

#include <cstdint>
#include <string_view>

namespace qfo {

// The format of a log from one of its lines: W3C for a directive ("#" first), Apache/NCSA when the fourth
// blank-separated token (the fifth, after a leading virtual host) opens the bracket of the request's date,
// time and zone, else unknown. Values as TLogLineParser::Format.
std::uint8_t DetectLogFormat(std::string_view line);

} // namespace qfo
