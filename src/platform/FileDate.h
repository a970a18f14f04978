#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qfo {

// The file's last-write time in local time, to the whole second; false when the file cannot be found.
bool TryGetFileDate(const std::string& fileName, TDateTime& date);

// The same value cut down to its whole second, as file times are stored.
TDateTime TruncateToSecond(TDateTime value);

} // namespace qfo
