#pragma once

#include <string_view>

namespace qfo {

// File-name mask matching, ignoring ASCII case: "*" is any run of characters, "?" any one character, "[...]"
// a set or range of characters ("[!...]" its complement). An unclosed "[" matches nothing.
bool MatchesFileMask(std::string_view name, std::string_view mask);

} // namespace qfo
