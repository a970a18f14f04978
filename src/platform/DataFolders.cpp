/*
 * Works out the folders and file paths the program uses. Results come from environment variables
 * such as HOME, the XDG variables and QFO_DATA_DIR, from the password database and from Qt's
 * standard locations. The data and cache folders are created when they are asked for, with
 * failures ignored. The temporary folder is checked so that it is a 0700 directory owned by the
 * current user, and it is made again when it is not. When no home folder can be found, the data
 * folders come back empty, and the file names built on them become bare names.
 */
#include "platform/DataFolders.h"

#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qfo {
namespace {

constexpr const char* ProductFolder = "Quarry Fen Orbit/";

std::string Environment(const char* name) {
    // An unset variable and an empty one both give an empty string, so callers treat them the same
    // way.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Creation failures are not reported here: the first read or write of a file in the folder fails instead.
std::string Created(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return folder;
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The password entry is used only when HOME is empty or unset. A lookup that succeeds but
    // finds no entry leaves found null and gives an empty result.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// The folder that the variable names when it is absolute, else the home folder + fallback; with "/", or empty
// without a home folder.
std::string XdgFolder(const char* variable, const char* fallback) {
    const std::string base = Environment(variable);
    // Relative values are ignored, as the XDG rules require. For example, with XDG_DATA_HOME unset
    // and HOME=/home/a, the result is "/home/a/.local/share/".
    if (!base.empty() && base.front() == '/')
        return WithSlash(base);
    const std::string home = HomeFolder();
    return home.empty() ? home : WithSlash(WithSlash(home) + fallback);
}

bool IsPrivateFolder(std::string folder) {
    // Trailing slashes are removed because lstat on "name/" would follow a symbolic link instead
    // of reporting the link itself.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat info {};
    // The mode must be exactly 0700 and the owner the current user. An empty path, such as the
    // not-yet-set static in GetTempFolder, fails the test.
    return !folder.empty() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

// A folder owned by someone else, or a link planted in its place, is never used: a fresh private folder of a
// random name stands in for it for the rest of the run.
std::string MakePrivateFolder(const std::string& systemTemp) {
    const std::string wanted = systemTemp + "Quarry Fen Orbit-" + std::to_string(::getuid());
    // An existing directory owned by this user is tightened to 0700. A link or a directory owned
    // by anyone else is left untouched and fails the check below.
    if (::mkdir(wanted.c_str(), 0700) != 0 && errno == EEXIST) {
        struct stat info {};
        if (::lstat(wanted.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
            ::chmod(wanted.c_str(), 0700);
    }
    if (IsPrivateFolder(wanted))
        return wanted + "/";
    // For example, "/tmp/Quarry Fen Orbit-1000-XXXXXX", where mkdtemp replaces the six X's and
    // creates the folder with mode 0700.
    std::string pattern = wanted + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        return {};
    return std::string(name.data()) + "/";
}

std::string UserFile(const char* name) {
    // When the data folder is empty, the file name comes back alone, as a relative path.
    return GetUserDataFolder() + name;
}

std::string CommonFile(const char* name) {
    return GetCommonDataFolder() + name;
}

} // namespace

std::string GetExeFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Read through the Linux /proc link. A failure gives an empty string.
    return error ? std::string() : WithSlash(exe.parent_path().string());
}

std::string GetMyDocumentsFolder() {
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

bool DataFolderIsOverridden() {
    return !Environment("QFO_DATA_DIR").empty();
}

std::string GetUserDataFolder() {
    if (DataFolderIsOverridden())
        return Created(WithSlash(Environment("QFO_DATA_DIR")));
    const std::string base = XdgFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : Created(base + ProductFolder);
}

std::string GetCommonDataFolder() {
    if (DataFolderIsOverridden())
        return GetUserDataFolder();
    const std::string user = GetUserDataFolder();
    return user.empty() ? user : Created(user + "Common/");
}

std::string GetTempFolder() {
    static std::mutex lock;
    static std::string systemTemp;
    static std::string folder;
    const std::scoped_lock guard(lock);
    const std::string currentTemp =
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString());
    // The cached folder is made again when the system's temporary location has changed or the
    // folder no longer passes the ownership and mode check, for example after it was deleted. The
    // mutex keeps the three statics consistent across threads.
    if (currentTemp != systemTemp || !IsPrivateFolder(folder)) {
        systemTemp = currentTemp;
        folder = MakePrivateFolder(systemTemp);
    }
    return folder;
}

std::string GetDownloadFolder() {
    return GetCommonDataFolder() + "Downloaded/";
}

// The cache can always be rebuilt, so it stays out of the data that backups keep. A portable data folder
// keeps it inside, so that the program leaves nothing behind elsewhere.
std::string GetCacheFolder() {
    if (DataFolderIsOverridden())
        return Created(GetCommonDataFolder() + "Cache/");
    const std::string base = XdgFolder("XDG_CACHE_HOME", ".cache");
    return base.empty() ? base : Created(base + "quarry-fen-orbit/");
}

std::string GetShippedDataFolder() {
    const std::filesystem::path exe = GetExeFolder();
    for (const char* relative : {"../share/quarry-fen-orbit", "../data", "data"}) {
        std::error_code error;
        // With the executable in "/usr/bin/", the first candidate normalises to
        // "/usr/share/quarry-fen-orbit". If the executable's folder is empty, the candidates are
        // relative to the working directory.
        const auto candidate = (exe / relative).lexically_normal();
        if (std::filesystem::is_directory(candidate, error))
            return WithSlash(candidate.string());
    }
    return {};
}

std::string GetBookmarksFileName() {
    return UserFile("bookmarks.dat");
}
std::string GetGoalsFileName() {
    return UserFile("goal.dat");
}
std::string GetKnownFilesFileName() {
    return UserFile("KnownFiles.dat");
}
std::string GetColumnWidthsFileName() {
    return UserFile("ColWidths.ini");
}
std::string GetResolvedDomainsFileName() {
    return CommonFile("domains.dat");
}
std::string GetCountriesFileName() {
    return CommonFile("countries.dat");
}
std::string GetRegionsFileName() {
    return CommonFile("regions.dat");
}
std::string GetIPToCityFileName() {
    return CommonFile("ip2city.dat");
}
std::string GetOSFileName() {
    return CommonFile("OS.dat");
}
std::string GetUserAgentsFileName() {
    return CommonFile("UserAgent.dat");
}
std::string GetStatusesFileName() {
    return CommonFile("Statuses.dat");
}
std::string GetSearchEnginesFileName() {
    return CommonFile("SearchEngines.dat");
}
std::string GetSpiderListFileName() {
    return CommonFile("SpiderList.dat");
}
std::string GetSpiderDomainsFileName() {
    return CommonFile("SpiderDomains.dat");
}

} // namespace qfo
