/*
 * Checks the first-start move of data files from an old program folder into a per-user folder and
 * a common folder under the XDG data home. DoFirstStart moves the files in a fixed order and asks
 * the prompter before overwriting a file that already exists. It deletes the old copy whether or
 * not it overwrites, keeps the source when the copy fails, deletes two geo files without copying
 * them, and does nothing when the data-folder override variable is set. MoveDataFile and
 * InstallReferenceFiles are also checked on their own.
 */
#include "model/FirstStart.h"

#include "platform/DataFolders.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::FileExists;
using test::ReadFile;
using test::RecordingPrompter;
using test::ScopedEnvironment;
using test::TTempFolder;
using test::WriteFile;

// The files that are copied, in the order of the move, and whether they go to the per-user folder.
constexpr struct {
    const char* name;
    bool user;
} CopiedFiles[] = {
    {"bookmarks.dat", true},      {"domains.dat", false},    {"OS.dat", false},
    {"UserAgent.dat", false},     {"Statuses.dat", false},   {"KnownFiles.dat", true},
    {"SearchEngines.dat", false}, {"SpiderList.dat", false}, {"ColWidths.ini", true},
};

// An old program folder beside data folders under a separate XDG data home.
class FirstStart : public ::testing::Test {
protected:
    // Members initialise in declaration order, so home exists before xdg points the data home at
    // it and before user and common are built from it. The two environment guards restore the
    // variables when each test ends.
    TTempFolder program;
    TTempFolder home;
    ScopedEnvironment noOverride{"QFO_DATA_DIR", std::nullopt};
    ScopedEnvironment xdg{"XDG_DATA_HOME", home.Folder()};
    std::string user = home / "Quarry Fen Orbit/";
    std::string common = user + "Common/";
};

TEST_F(FirstStart, MovesDataFilesIntoTheirFolders) {
    for (const auto& file : CopiedFiles)
        WriteFile(program / file.name, file.name);
    RecordingPrompter prompter(true);
    DoFirstStart(program.Folder(), prompter);
    for (const auto& file : CopiedFiles) {
        EXPECT_FALSE(FileExists(program / file.name)) << file.name;
        EXPECT_EQ(ReadFile((file.user ? user : common) + file.name), file.name);
    }
    // No target exists, so no question is asked, even with a prompter that would answer yes.
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(FirstStart, DeletesGeoFilesWithoutCopyingAndLeavesOthersAlone) {
    // Only countries.dat and ip2city.dat are deleted; the other three names are not part of the
    // move and stay where they are.
    for (const char* name : {"countries.dat", "ip2city.dat", "regions.dat", "SpiderDomains.dat", "goal.dat"})
        WriteFile(program / name, name);
    DoFirstStart(program.Folder(), ConsolePrompter());
    for (const char* name : {"countries.dat", "ip2city.dat"}) {
        EXPECT_FALSE(FileExists(program / name)) << name;
        EXPECT_FALSE(FileExists(common + name)) << name;
    }
    for (const char* name : {"regions.dat", "SpiderDomains.dat", "goal.dat"}) {
        EXPECT_TRUE(FileExists(program / name)) << name;
        EXPECT_FALSE(FileExists(common + name) || FileExists(user + name)) << name;
    }
}

TEST_F(FirstStart, AsksBeforeOverwritingAndDeletesTheOldCopyEitherWay) {
    // The same move runs with a "no" and then a "yes" answer. Each pass rewrites the old file,
    // because the pass before it deleted that file.
    for (const bool answer : {false, true}) {
        WriteFile(program / "OS.dat", "old");
        std::filesystem::create_directories(common);
        WriteFile(common + "OS.dat", "current");
        RecordingPrompter prompter(answer);
        DoFirstStart(program.Folder(), prompter);
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0], "Overwrite file \"OS.dat\"?");
        EXPECT_EQ(ReadFile(common + "OS.dat"), answer ? "old" : "current");
        EXPECT_FALSE(FileExists(program / "OS.dat"));
    }
}

TEST_F(FirstStart, AsksInTheOrderOfTheMove) {
    std::filesystem::create_directories(common);
    // Every target already exists, so there is one question per file, in CopiedFiles order. The
    // prompter answers no each time.
    for (const auto& file : CopiedFiles) {
        WriteFile(program / file.name, "old");
        WriteFile((file.user ? user : common) + file.name, "current");
    }
    RecordingPrompter prompter(false);
    DoFirstStart(program.Folder(), prompter);
    ASSERT_EQ(prompter.questions.size(), std::size(CopiedFiles));
    for (std::size_t i = 0; i < std::size(CopiedFiles); ++i)
        EXPECT_EQ(prompter.questions[i], "Overwrite file \"" + std::string(CopiedFiles[i].name) + "\"?");
}

TEST_F(FirstStart, KeepsTheSourceWhenTheCopyFails) {
    WriteFile(program / "OS.dat", "only copy");
    // A folder in place of the target file makes the copy fail, so the source must survive.
    std::filesystem::create_directories(common + "OS.dat"); // a folder where the file should go
    DoFirstStart(program.Folder(), ConsolePrompter());
    EXPECT_EQ(ReadFile(program / "OS.dat"), "only copy");
}

TEST_F(FirstStart, DoesNothingWhenTheDataFolderIsOverridden) {
    TTempFolder data;
    // With the override set, nothing is moved, and even the geo file that is normally deleted
    // stays.
    const ScopedEnvironment override("QFO_DATA_DIR", data.Folder());
    WriteFile(program / "OS.dat", "x");
    WriteFile(program / "countries.dat", "x");
    DoFirstStart(program.Folder(), ConsolePrompter());
    EXPECT_TRUE(FileExists(program / "OS.dat"));
    EXPECT_TRUE(FileExists(program / "countries.dat"));
    EXPECT_FALSE(FileExists(data / "OS.dat"));
}

TEST_F(FirstStart, MoveOfAMissingSourceDoesNothing) {
    RecordingPrompter prompter(true);
    // With no source file, nothing is created and no question is asked.
    MoveDataFile(program / "none.dat", common + "none.dat", false, prompter);
    EXPECT_FALSE(FileExists(common + "none.dat"));
    EXPECT_TRUE(prompter.questions.empty());
}

// Only shipped files that are missing from the common folder are copied. The edited OS.dat is
// kept, Vara.qfo is not among the files installed, and the shipped copies remain after the
// install.
TEST_F(FirstStart, InstallsOnlyMissingReferenceFiles) {
    TTempFolder shipped;
    for (const char* name : {"OS.dat", "Statuses.dat", "Vara.qfo"})
        WriteFile(shipped / name, "shipped");
    std::filesystem::create_directories(common);
    WriteFile(common + "OS.dat", "edited");
    EXPECT_TRUE(InstallReferenceFiles(shipped.Folder()));
    EXPECT_EQ(ReadFile(common + "OS.dat"), "edited");
    EXPECT_EQ(ReadFile(common + "Statuses.dat"), "shipped");
    EXPECT_FALSE(FileExists(common + "Vara.qfo"));
    EXPECT_TRUE(FileExists(shipped / "Statuses.dat"));
}

} // namespace
} // namespace qfo
