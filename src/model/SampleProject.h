#pragma once

#include <string>
#include <string_view>

namespace qfo {

// The per-user copy of the sample project: the user data folder + "Example/Vara.qfo".
std::string SampleProjectFileName();
// Whether the project file is the per-user sample project (compared exactly).
bool IsSampleProject(std::string_view fileName);

// Makes the current project the sample project: a new project with one location, the shipped sample logs
// (shippedFolder + "Example/", "vara_log.zip"), the sample site's domain, its goals and all dates, saved to
// SampleProjectFileName(). Raises std::runtime_error when it cannot be written.
void CreateSampleProject(const std::string& shippedFolder);

} // namespace qfo
