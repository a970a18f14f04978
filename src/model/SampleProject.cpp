/*
 * Builds and recognizes the per-user sample project. CreateSampleProject resets the shared
 * CurrentProject, gives it one location pointing at the shipped sample logs, the sample domain,
 * two goals and a date range, saves it under SampleProjectFileName(), and clears ProjectModified
 * so the project just saved counts as unchanged.
 */
#include "model/SampleProject.h"

#include "model/QFOFile.h"
#include "platform/DataFolders.h"

#include <filesystem>

namespace qfo {

std::string SampleProjectFileName() {
    return GetUserDataFolder() + "Example/Vara.qfo";
}

bool IsSampleProject(std::string_view fileName) {
    return !fileName.empty() && fileName == SampleProjectFileName();
}

void CreateSampleProject(const std::string& shippedFolder) {
    const std::string fileName = SampleProjectFileName();
    // The folder must exist before Save writes the file into it.
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    CurrentProject.NewProject();
    TLocation& location = CurrentProject.AddLocation();
    location.SetLogFileFolder(shippedFolder + "Example/");
    location.SetLogFileWildcard("vara_log.zip");
    CurrentProject.SetOwnDomain("www.vara.example");
    CurrentProject.SetLastDays(0);
    CurrentProject.AddGoal("Order placed", "VISITEDFILE=/shop/order.php");
    CurrentProject.AddGoal("Brochure downloaded", "VISITEDFILE=/downloads/brochure.pdf");
    CurrentProject.FileName = fileName;
    CurrentProject.Save();
    // Cleared only after Save, so a failed save leaves the project marked as modified.
    ProjectModified = false;
}

} // namespace qfo
