#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// One log file as it was when it was read: its last-write time, size and the span of its hits. Times are
// kept to the whole second, as they are stored.
class TKnownFile {
public:
    TKnownFile(std::string name, TDateTime fileDate, std::int64_t size, TDateTime firstHit,
               TDateTime lastHit);

    // A line "name*file date*size*first hit*last hit"; nothing when it does not convert.
    static std::optional<TKnownFile> CreateFromLine(std::string_view line);
    // The line for the file; nothing when the name cannot be stored on one line.
    std::optional<std::string> WriteLine() const;

    // Equal name (exactly, as files are named), equal size, and dates equal within a millisecond.
    bool SameAs(const TKnownFile& other) const;

    std::string Name; // full path as listed
    TDateTime FileDate;
    std::int64_t Size;
    TDateTime FirstHit;
    TDateTime LastHit;
};

// Dates less than a millisecond apart are the same.
bool SameDateTime(TDateTime a, TDateTime b);

} // namespace qfo
