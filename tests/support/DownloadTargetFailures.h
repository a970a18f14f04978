#pragma once

#include "support/FileSizeLimit.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qfo::test {

// A download whose target cannot take the file: its part file cannot be created, written or renamed over the
// target. Arrange puts what stands in the way beside the target; with FullDisk the download runs under a
// TFileSizeLimit. Every case here runs as root too, where permissions stop nothing.
struct TDownloadTargetFailure {
    const char* Name;
    const char* Message; // how the error begins; the target's path follows
    bool FullDisk;
    bool TargetIsFolder; // the target itself stands in the way
    void (*Arrange)(const std::filesystem::path& target);
};

inline const std::vector<TDownloadTargetFailure>& DownloadTargetFailures() {
    static const std::vector<TDownloadTargetFailure> failures = {
        {"part file cannot be created", "Cannot create file", false, false,
         [](const std::filesystem::path& target) {
             std::filesystem::create_directories(target.string() + ".part/held");
         }},
        {"disk full while writing", "Cannot write file", true, false, [](const std::filesystem::path&) {}},
        {"part file cannot be renamed over the target", "Cannot create file", false, true,
         [](const std::filesystem::path& target) { std::filesystem::create_directories(target / "held"); }},
    };
    return failures;
}

} // namespace qfo::test
