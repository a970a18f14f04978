#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

enum class TFtpEntryKind { File, Directory, Other };

// One entry of a remote folder listing. The name is as the server sent it: callers reduce it before use.
struct TFtpListEntry {
    std::string Name;
    std::int64_t Size = 0;
    TFtpEntryKind Kind = TFtpEntryKind::File;
    // False when the listed date could not be read; Modified is then 0.
    bool HasTime = false;
    TDateTime Modified = 0;
};

// Reads one line of a LIST reply in Unix ("-rw-r--r-- 1 owner group 1234 Mar  5 12:00 name") or DOS/IIS
// ("03-05-23  12:00PM  1234 name") form. `now` places dates listed without a year in the latest year that
// does not put them more than a day after now. Nothing for lines of neither form.
std::optional<TFtpListEntry> ParseFtpListLine(std::string_view line, TDateTime now);

// Every entry of a LIST reply (lines ended by LF or CR LF), leaving out "." and "..".
std::vector<TFtpListEntry> ParseFtpListing(std::string_view text, TDateTime now);

} // namespace qfo
