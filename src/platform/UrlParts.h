#pragma once

#include <string>
#include <string_view>

namespace qfo {

// The URL up to and including the first "/" after "//" (the search starts right after "//", or at the second
// character when there is none); the whole URL when no such "/" follows.
std::string ExtractURLRoot(std::string_view url);

// A URL with any "user:password@" taken out of its authority, and what was taken (percent-decoded), so that
// URLs can be shown and handed to the transfer library without credentials.
struct TUrlCredentials {
    std::string Url;
    std::string Username;
    std::string Password;
    bool HadCredentials = false;
};
TUrlCredentials SplitUrlCredentials(std::string_view url);

// Percent-encodes everything but unreserved characters (and "/" when `keepSlashes`), so that a literal path
// or name travels unchanged.
std::string PercentEncode(std::string_view text, bool keepSlashes);

// Without leading and trailing characters up to and including the blank.
std::string_view TrimBlanks(std::string_view text);

} // namespace qfo
