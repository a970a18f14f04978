#pragma once

#include "loading/parsing/LogDataRec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// Method code of a request method name (case-sensitive).
TMethodCode MethodCode(std::string_view name);

// Decimal with an optional sign and nothing else; false when the text is not one or out of range.
bool ReadInt32(std::string_view text, std::int32_t& value);
bool ReadInt64(std::string_view text, std::int64_t& value);

// Sets a record's field to the text. Records are used again line after line, and most lines' user and cookie
// are the "-" the field already holds: a one-character field that holds the text is left as it is.
inline void AssignField(std::string& field, std::string_view text) {
    if (text.size() == 1 && field.size() == 1 && field[0] == text[0])
        return;
    field.assign(text);
}

void LowerAsciiInPlace(char* text, std::size_t length);
// Appends the text with each of its backslashes as a slash.
void AppendSlashed(std::string& to, std::string_view text);

// The text between single quotes for a failure message, shortened when long.
std::string QuotedForMessage(std::string_view text);

} // namespace qfo
