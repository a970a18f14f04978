#pragma once

#include <stdexcept>
#include <string_view>

namespace qfo {

// A malformed wildcard mask (a "[" without its "]").
class EMaskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File-mask matching: "*" is any run of characters, "?" any one character, "[abc]" / "[a-z]" one character of
// the set, "[!...]" one character outside it. Case is ignored; there is no escape character. A "-" first or
// last in a set is itself; "[]" is an empty set and "[!]" any character.
bool IsValidMask(std::string_view mask);
// Raises EMaskError "Invalid mask" for a malformed mask.
void CheckMask(std::string_view mask);
// Raises EMaskError for a malformed mask.
bool MatchesMask(std::string_view text, std::string_view mask);
// For a mask that IsValidMask accepted.
bool MatchesValidMask(std::string_view text, std::string_view mask);

} // namespace qfo
