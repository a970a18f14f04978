#pragma once

#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace qfo {

// Reads a stored-format date ("y-m-d") or time ("H:m:s") text; false when the text is none.
using TFixedTextReader = bool (*)(std::string_view text, TDateTime& value);

// The project values the log line parser works with; the loader fills them from the project.
struct TLogParserOptions {
    double TimeCorrection = 0; // days added to every time
    bool ConvertToLower = false;
    bool QueryAsFilename = false;
    bool MultipleSites = false;
    std::string IndexFile; // default document appended to Apache stems that end in "/"
    // W3C date and time columns and "#Date:" directives; without a reader every such text is refused.
    TFixedTextReader ReadFixedDate = nullptr;
    TFixedTextReader ReadFixedTime = nullptr;
};

} // namespace qfo
