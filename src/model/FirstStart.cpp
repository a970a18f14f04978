/*
 * Moves data files from the program folder to the user or common data folder on first start, and
 * copies shipped reference files into the common data folder. Neither reports an error: a move
 * that fails is skipped, and a reference copy that fails only makes the result false. Existing
 * reference files are never replaced.
 */
#include "model/FirstStart.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"

#include <filesystem>

namespace qfo {
namespace {

bool Exists(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

struct MovedFile {
    const char* name;
    bool userFolder;
    // The program folder's copy is removed without being copied to the data folder.
    bool deleteOnly;
};

// In this order; "regions.dat", "SpiderDomains.dat" and "goal.dat" stay where they are.
constexpr MovedFile MovedFiles[] = {
    {"bookmarks.dat", true, false},   {"domains.dat", false, false},   {"countries.dat", false, true},
    {"ip2city.dat", false, true},     {"OS.dat", false, false},        {"UserAgent.dat", false, false},
    {"Statuses.dat", false, false},   {"KnownFiles.dat", true, false}, {"SearchEngines.dat", false, false},
    {"SpiderList.dat", false, false}, {"ColWidths.ini", true, false},
};

constexpr const char* ReferenceFiles[] = {
    "countries.dat",     "regions.dat",    "ip2city.dat",       "OS.dat", "UserAgent.dat", "Statuses.dat",
    "SearchEngines.dat", "SpiderList.dat", "SpiderDomains.dat",
};

} // namespace

void MoveDataFile(const std::string& source, const std::string& target, bool deleteOnly,
                  TPrompter& prompter) {
    try {
        if (!Exists(source))
            return;
        // True at the start, so a delete-only file is removed, and a declined overwrite keeps the
        // existing target and also removes the source.
        bool copied = true;
        if (!deleteOnly) {
            const std::string name = std::filesystem::path(source).filename().string();
            if (!Exists(target) || prompter.AskYesNo("Overwrite file \"" + name + "\"?"))
                copied = CopyFileAtomically(source, target);
        }
        // A file whose copy failed stays, so no data is lost.
        if (copied)
            std::filesystem::remove(source);
    } catch (...) {
        // The move never reports an error; the next file follows.
    }
}

void DoFirstStart(TPrompter& prompter) {
    DoFirstStart(GetExeFolder(), prompter);
}

void DoFirstStart(const std::string& programFolder, TPrompter& prompter) {
    // An overridden data folder or an unknown program folder moves nothing.
    if (DataFolderIsOverridden() || programFolder.empty())
        return;
    for (const MovedFile& file : MovedFiles) {
        const std::string folder = file.userFolder ? GetUserDataFolder() : GetCommonDataFolder();
        if (!folder.empty())
            MoveDataFile(programFolder + file.name, folder + file.name, file.deleteOnly, prompter);
    }
}

bool InstallReferenceFiles(const std::string& shippedFolder) {
    const std::string common = GetCommonDataFolder();
    if (common.empty())
        return false;
    bool complete = true;
    for (const char* name : ReferenceFiles) {
        const std::string source = shippedFolder + name;
        // A missing shipped file is skipped and an existing target kept; only a failed copy makes
        // the result false.
        if (Exists(source) && !Exists(common + name) && !CopyFileAtomically(source, common + name))
            complete = false;
    }
    return complete;
}

} // namespace qfo
