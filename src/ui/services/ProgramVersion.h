#pragma once

#include <cstdint>
#include <string>

namespace qfo {

struct TProgramVersion {
    std::uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
    bool Prerelease = false;
};

// The version the program was built with.
TProgramVersion ProgramVersion();
// "version 3.5 (build 738)": the release only when not 0, the build only when not 0.
std::string VersionLine(const TProgramVersion& v);
// All four numbers, "3.5.0.738", for the update check.
std::string GetVersionText(const TProgramVersion& v = ProgramVersion());

} // namespace qfo
