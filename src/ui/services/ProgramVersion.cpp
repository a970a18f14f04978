/*
 * Builds the version from compile-time macros and formats it as text.
 */
#include "ui/services/ProgramVersion.h"

namespace qfo {

TProgramVersion ProgramVersion() {
    // A major number of 0 marks a prerelease.
    return {QFO_VERSION_MAJOR, QFO_VERSION_MINOR, QFO_VERSION_RELEASE, QFO_VERSION_BUILD,
            QFO_VERSION_MAJOR == 0};
}

std::string VersionLine(const TProgramVersion& v) {
    // Example: {3, 5, 0, 738} gives "version 3.5 (build 738)", while {3, 5, 2, 0} gives "version
    // 3.5.2".
    std::string line = "version " + std::to_string(v.Major) + "." + std::to_string(v.Minor);
    if (v.Release != 0)
        line += "." + std::to_string(v.Release);
    if (v.Build != 0)
        line += " (build " + std::to_string(v.Build) + ")";
    return line;
}

std::string GetVersionText(const TProgramVersion& v) {
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Release) + "." +
           std::to_string(v.Build);
}

} // namespace qfo
