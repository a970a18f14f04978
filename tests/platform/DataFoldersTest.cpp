#include "platform/DataFolders.h"

#include "support/TestFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qfo {
namespace {

using test::ScopedDataFolder;
using test::ScopedEnvironment;
using test::TTempFolder;

bool IsFolder(const std::string& path) {
    return std::filesystem::is_directory(path);
}

TEST(DataFolders, FollowTheXdgDataHome) {
    TTempFolder home;
    const ScopedEnvironment noOverride("QFO_DATA_DIR", std::nullopt);
    const ScopedEnvironment xdg("XDG_DATA_HOME", home / "share");
    const std::string user = home / "share/Quarry Fen Orbit/";
    EXPECT_EQ(GetUserDataFolder(), user);
    EXPECT_EQ(GetCommonDataFolder(), user + "Common/");
    EXPECT_EQ(GetDownloadFolder(), user + "Common/Downloaded/");
    EXPECT_FALSE(IsFolder(user + "Common/Downloaded")) << "created only by the downloads";
    EXPECT_FALSE(DataFolderIsOverridden());
}

TEST(DataFolders, FallBackToTheHomeFolderWithoutAnAbsoluteXdgDataHome) {
    TTempFolder home;
    const ScopedEnvironment noOverride("QFO_DATA_DIR", std::nullopt);
    const ScopedEnvironment homeVariable("HOME", home.Folder());
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>(), std::optional<std::string>("rel")}) {
        const ScopedEnvironment xdgVariable("XDG_DATA_HOME", xdg);
        EXPECT_EQ(GetUserDataFolder(), home / ".local/share/Quarry Fen Orbit/");
    }
}

// The cache can be rebuilt, so it lives apart from the data that backups keep; caches of the data folder's
// "Common/Cache/" are never read again.
TEST(DataFolders, CacheFollowsTheXdgCacheHome) {
    TTempFolder home;
    const ScopedEnvironment noOverride("QFO_DATA_DIR", std::nullopt);
    const ScopedEnvironment homeVariable("HOME", home.Folder());
    const ScopedEnvironment data("XDG_DATA_HOME", home / "share");
    const struct {
        std::optional<std::string> xdgCacheHome;
        std::string expected;
    } cases[] = {
        {home / "caches", home / "caches/quarry-fen-orbit/"},
        {home / "caches/", home / "caches/quarry-fen-orbit/"},
        {std::nullopt, home / ".cache/quarry-fen-orbit/"},
        {"relative", home / ".cache/quarry-fen-orbit/"},
    };
    for (const auto& c : cases) {
        const ScopedEnvironment cache("XDG_CACHE_HOME", c.xdgCacheHome);
        EXPECT_EQ(GetCacheFolder(), c.expected) << c.xdgCacheHome.value_or("(unset)");
        EXPECT_TRUE(IsFolder(c.expected));
    }
    EXPECT_FALSE(IsFolder(home / "share/Quarry Fen Orbit/Common/Cache"));
}

TEST(DataFolders, OverrideMakesBothDataFoldersOne) {
    const ScopedDataFolder data;
    EXPECT_TRUE(DataFolderIsOverridden());
    EXPECT_EQ(GetUserDataFolder(), data.Folder());
    EXPECT_EQ(GetCommonDataFolder(), data.Folder());
    EXPECT_EQ(GetCacheFolder(), data / "Cache/");
}

TEST(DataFolders, OverrideWithoutTrailingSlashGetsOne) {
    TTempFolder folder;
    const std::string plain = folder / "portable";
    const ScopedEnvironment override("QFO_DATA_DIR", plain);
    EXPECT_EQ(GetUserDataFolder(), plain + "/");
    EXPECT_TRUE(IsFolder(plain));
}

TEST(DataFolders, DataFileNamesLiveInTheirFolders) {
    TTempFolder home;
    const ScopedEnvironment noOverride("QFO_DATA_DIR", std::nullopt);
    const ScopedEnvironment xdg("XDG_DATA_HOME", home.Folder());
    const std::string user = home / "Quarry Fen Orbit/";
    const std::string common = user + "Common/";
    const struct {
        std::string (*get)();
        std::string expected;
    } cases[] = {
        {GetBookmarksFileName, user + "bookmarks.dat"},
        {GetGoalsFileName, user + "goal.dat"},
        {GetKnownFilesFileName, user + "KnownFiles.dat"},
        {GetColumnWidthsFileName, user + "ColWidths.ini"},
        {GetResolvedDomainsFileName, common + "domains.dat"},
        {GetCountriesFileName, common + "countries.dat"},
        {GetRegionsFileName, common + "regions.dat"},
        {GetIPToCityFileName, common + "ip2city.dat"},
        {GetOSFileName, common + "OS.dat"},
        {GetUserAgentsFileName, common + "UserAgent.dat"},
        {GetStatusesFileName, common + "Statuses.dat"},
        {GetSearchEnginesFileName, common + "SearchEngines.dat"},
        {GetSpiderListFileName, common + "SpiderList.dat"},
        {GetSpiderDomainsFileName, common + "SpiderDomains.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.get(), c.expected);
}

TEST(DataFolders, ExeFolderHoldsTheRunningProgram) {
    const std::string folder = GetExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "qfo-tests-platform"));
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(DataFolders, TempFolderIsPrivateToTheUser) {
    TTempFolder system;
    const ScopedEnvironment tmp("TMPDIR", system.Folder());
    const std::string folder = GetTempFolder();
    EXPECT_EQ(folder, system / "Quarry Fen Orbit-" + std::to_string(::getuid()) + "/");
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(GetTempFolder(), folder);
}

TEST(DataFolders, TempFolderRefusesALinkPlantedInItsPlace) {
    TTempFolder system;
    TTempFolder elsewhere;
    const std::string wanted = system / "Quarry Fen Orbit-" + std::to_string(::getuid());
    std::filesystem::create_directory_symlink(elsewhere.Path(), wanted);
    const ScopedEnvironment tmp("TMPDIR", system.Folder());
    const std::string folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, wanted + "/");
    EXPECT_EQ(folder.rfind(system.Folder(), 0), 0u);
    EXPECT_EQ(ModeOf(folder.substr(0, folder.size() - 1)), 0700u);
}

TEST(DataFolders, TempFolderTightensAnOwnFolderLeftOpen) {
    TTempFolder system;
    const std::string wanted = system / "Quarry Fen Orbit-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(wanted.c_str(), 0777), 0);
    ::chmod(wanted.c_str(), 0777);
    const ScopedEnvironment tmp("TMPDIR", system.Folder());
    EXPECT_EQ(GetTempFolder(), wanted + "/");
    EXPECT_EQ(ModeOf(wanted), 0700u);
}

} // namespace
} // namespace qfo
