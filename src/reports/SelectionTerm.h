#pragma once

#include <string>
#include <string_view>

namespace qfo {

// A filter term that matches exactly one text (ignoring case, as masks do): the text in double quotes, so
// that separators and a leading "-" are plain characters, with every character that a mask reads ("*", "?",
// "[" and the double quote) written as a one-character set. A "|" splits an entry even in quotes, so "?"
// stands for it. The empty text gets a term that matches only the empty text.
std::string SelectionTerm(std::string_view text);

// The same for filters that read "[" and "]" as "?" (the query filters): there a mask character cannot be
// made literal, so each one ("*", "?", "[", "]", "|" and the double quote) is "?", which matches it and any
// other single character.
std::string SelectionTermWithoutSets(std::string_view text);

} // namespace qfo
