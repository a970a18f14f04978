#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// Reference data files are small; anything larger is not one of ours and is refused before reading.
constexpr std::size_t MaxReferenceFileSize = 32 * 1024 * 1024;

// The lines of a reference data file (any line ends, a byte-order mark, UTF-16 or Windows-1252). Raises
// std::runtime_error naming the file when it cannot be read or is too large.
std::vector<std::string> ReadReferenceLines(const std::string& fileName);

// Whether a line of a reference data file carries data: not empty and not a "#" comment.
bool IsDataLine(std::string_view line);

// A data line of two columns: the text before its first TAB and the rest, both non-empty.
bool SplitDataPair(std::string_view line, std::string_view& first, std::string_view& rest);

// A whole decimal number of the type, optionally signed; false for anything else or an overflow.
template <class Integer>
bool TryWholeNumber(std::string_view text, Integer& value) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    Integer number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = number;
    return true;
}

// The fields of a data line: cut at TABs when it holds one, else at blanks; blanks before a field are
// skipped, empty fields dropped, and a field in double or single quotes is one field without them (a doubled
// quote inside stands for one).
std::vector<std::string> SplitDataFields(std::string_view line);

} // namespace qfo
