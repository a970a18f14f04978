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

void LowerAsciiInPlace(char* text, std::size_t length);
// Appends the text with each of its backslashes as a slash.
void AppendSlashed(std::string& to, std::string_view text);
bool HasBackslash(std::string_view text);

// The text between single quotes for a failure message, shortened when long.
std::string QuotedForMessage(std::string_view text);

} // namespace qfo
