#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// Text files written on Windows by older versions may be UTF-16 (with a byte-order mark) or Windows-1252.
// The result is UTF-8: a UTF-8 mark is dropped, UTF-16 is converted, other bytes that are not valid UTF-8
// are read as Windows-1252.
std::string DecodeText(std::string_view bytes);

// Lines ended by CR LF, CR or LF; a line end at the very end of the text starts no further line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace qfo
