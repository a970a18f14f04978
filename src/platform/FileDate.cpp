/*
 * Reads a file's modification time with stat, splits it into local calendar fields and encodes
 * them. A second function cuts time values down to whole seconds.
 */
#include "platform/FileDate.h"

#include <ctime>
#include <sys/stat.h>

namespace qfo {

bool TryGetFileDate(const std::string& fileName, TDateTime& date) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0)
        return false;
    std::tm local{};
    if (localtime_r(&status.st_mtime, &local) == nullptr)
        return false;
    // A leap second reads as the second before it.
    return TryEncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                             {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0}, date);
}

TDateTime TruncateToSecond(TDateTime value) {
    const std::int64_t millis = ToMillis(value);
    // Rounds toward negative infinity rather than toward zero: -1500 ms becomes -2000 ms, not
    // -1000.
    const std::int64_t seconds = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
    return FromMillis(seconds * 1000);
}

} // namespace qfo
