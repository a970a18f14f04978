/*
 * Tests TQFOFile, a project file of Key=Value lines loaded from and saved to disk. Lookups ignore
 * case and take the first match; setters replace a line in place, append one or delete it. Keys
 * with an [n] index belong to locations, bookmarks, goals or rewrite rules, whose counts are
 * written on save. Other tests cover encodings and line ends, exact booleans, date ranges, time
 * correction, password protection, bad values, and damaged files or failed saves, which leave the
 * loaded project or the old file as it was.
 */
#include "model/QFOFile.h"

#include "model/SettingsCatalogue.h"
#include "platform/FixedFormats.h"
#include "platform/Protector.h"
#include "support/DayTime.h"
#include "support/TestFolders.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::Day;

using test::ReadFile;
using test::ScopedDataFolder;
using test::WriteFile;

// A project file in a fresh data folder (which also holds the protection key).
class ProjectFile : public ::testing::Test {
protected:
    // Loads the text as the project's file.
    void LoadText(const std::string& text) {
        // Load reads from FileName, so the name is set first.
        WriteFile(fileName, text);
        project.FileName = fileName;
        project.Load();
    }
    // Saves to fileName and returns the bytes written, so tests can check the exact file text.
    std::string SavedText() {
        project.Save();
        return ReadFile(fileName);
    }

    ScopedDataFolder data;
    std::string fileName = data / "site.qfo";
    TQFOFile project;
};

TEST_F(ProjectFile, KeysFollowTheLineRules) {
    // The lines are: a valid key, a line with no '=', the same key in other case, an empty value,
    // and X.
    LoadText("OwnDomain=a.example\r\nno separator line\r\nownDOMAIN=second\r\nIndexFile=\r\nX=1\r\n");
    EXPECT_EQ(project.GetOwnDomain(), "a.example");
    EXPECT_EQ(project.GetValue("OWNDOMAIN"), "a.example") << "found ignoring case, first line counts";
    EXPECT_EQ(project.GetIndexFile(), "");

    project.SetOwnDomain("b.example");    // replaced in place
    project.SetFileFilter("-*.css");      // added at the end
    project.SetValue("X", "");            // deleted
    // Each CR and each LF in the value becomes one space, so CR LF gives two and B=2 never starts
    // a line of its own.
    project.SetHostFilter("a\r\nB=2\nc"); // stays on its line
    const std::vector<std::string> expected = {
        "OwnDomain=b.example", "no separator line", "ownDOMAIN=second",
        "IndexFile=",          "FileFilter=-*.css", "HostFilter=a  B=2 c",
    };
    EXPECT_EQ(project.GetLines(), expected);
    EXPECT_EQ(project.GetValue("B"), "");
}

TEST_F(ProjectFile, BooleansAreExactTrueOrAbsent) {
    // Only the exact text True counts; lower-case true and 1 read as false.
    LoadText("ConvertToLower=True\r\nQueryAsFilename=true\r\nMultipleSites=1\r\n");
    EXPECT_TRUE(project.GetConvertToLower());
    EXPECT_FALSE(project.GetQueryAsFilename());
    EXPECT_FALSE(project.GetMultipleSites());
    // Setting false removes the line; setting true writes True.
    project.SetConvertToLower(false);
    project.SetRemoveZeroBandwidth(true);
    EXPECT_EQ(project.GetValue("ConvertToLower"), "");
    EXPECT_EQ(project.GetValue("RemoveZeroBandwidth"), "True");
}

TEST_F(ProjectFile, ReadsOlderEncodingsAndLineEnds) {
    using namespace std::string_literals;
    // The same two lines with CR LF, LF and CR endings, with a UTF-8 mark, in Windows-1252 and in
    // UTF-16. Each must read back as the same UTF-8 text in two lines, so a trailing line end adds
    // no empty line.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", "OwnDomain=caf\xc3\xa9\r\nIndexFile=i.htm\r\n"},
        {"LF", "OwnDomain=caf\xc3\xa9\nIndexFile=i.htm"},
        {"CR", "OwnDomain=caf\xc3\xa9\rIndexFile=i.htm\r"},
        {"UTF-8 mark", "\xef\xbb\xbfOwnDomain=caf\xc3\xa9\r\nIndexFile=i.htm\r\n"},
        {"Windows-1252", "OwnDomain=caf\xe9\r\nIndexFile=i.htm\r\n"},
        {"UTF-16", "\xff\xfeO\0w\0n\0D\0o\0m\0a\0i\0n\0=\0c\0a\0f\0\xe9\0\r\0\n\0"
                   "I\0n\0d\0e\0x\0F\0i\0l\0e\0=\0i\0.\0h\0t\0m\0"s},
    };
    for (const auto& c : cases) {
        LoadText(c.bytes);
        EXPECT_EQ(project.GetOwnDomain(), "caf\xc3\xa9") << c.what;
        EXPECT_EQ(project.GetIndexFile(), "i.htm") << c.what;
        EXPECT_EQ(project.GetLines().size(), 2u) << c.what;
    }
}

TEST_F(ProjectFile, SaveWritesCountsAndVersionAndKeepsUnknownLines) {
    // The file ends in an empty line. Saving keeps it and the unknown lines in place, raises
    // NumOfLogFileSets to 2 for the added location and appends Version=2.
    LoadText("Comment line\r\nUnknownKey=kept\r\nNumOfLogFileSets=1\r\nLogFileFolder[0]=/logs\r\n\r\n");
    project.AddLocation();
    EXPECT_EQ(SavedText(),
              "Comment line\r\nUnknownKey=kept\r\nNumOfLogFileSets=2\r\nLogFileFolder[0]=/logs\r\n"
              "\r\nVersion=2\r\n");
}

TEST_F(ProjectFile, SaveDropsIndexedLinesOutOfRange) {
    // An indexed line is dropped unless its index is below the count of its kind: goals by
    // NumberOfGoals, bookmarks and rewrite rules here with no count, and other keys such as Prefix
    // or Custom by the location count. Non-numeric and negative indexes are dropped; a line
    // without [n] just before the '=' is kept.
    LoadText("NumOfLogFileSets=1\r\n"
             "NumberOfGoals=1\r\n"
             "GoalName[0]=kept\r\n"
             "GoalName[3]=stale\r\n"
             "BookmarkName[0]=stale: no bookmarks\r\n"
             "URIReplacementSearch[0]=stale: no rewrite rules\r\n"
             "Prefix[0]=kept\r\n"
             "Prefix[1]=stale\r\n"
             "Custom[0]=kept: below the location count\r\n"
             "Custom[x]=stale: not a number\r\n"
             "Custom[-1]=stale: negative\r\n"
             "[0]=kept: bracket at the first character\r\n"
             "Note]=kept: no bracket before\r\n"
             "Odd[1] =kept: bracket not just before the separator\r\n"
             "Plain=kept\r\n");
    const std::string saved = SavedText();
    EXPECT_EQ(saved.find("stale"), std::string::npos) << saved;
    for (const char* line : {"GoalName[0]", "Prefix[0]", "Custom[0]", "[0]=", "Note]=", "Odd[1] =", "Plain="})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

TEST_F(ProjectFile, DeletingALocationShiftsAllItsKeysDown) {
    project.FileName = fileName;
    // AddLocation returns the new location, so its setters can be called on it directly.
    project.AddLocation().SetLogFileFolder("/first");
    TLocation& second = project.AddLocation();
    second.SetLocationType("FTP");
    second.SetLogFileFolder("/downloads");
    second.SetLogFileWildcard("*.log");
    second.SetLogFileRecursive(true);
    second.SetDownloadUrl("ftp://logs.example/");
    second.SetUsername("user");
    second.SetPassword("secret");
    second.SetFTPPort(2121);
    second.SetFTPPassive(true);
    second.SetFTPResume(true);
    second.SetFTPDeleteOld(true);
    second.SetFTPDeleteOldDays(7);
    second.SetPrefix("site");

    // Deleting location 0 moves every key of location 1 down to index 0, password, port and FTP
    // flags included, and saving writes no [1] key.
    project.GetLocation(0).Delete();
    ASSERT_EQ(project.GetLocationCount(), 1);
    const TLocation& moved = project.GetLocation(0);
    EXPECT_EQ(moved.GetLocationType(), "FTP");
    EXPECT_EQ(moved.GetLogFileFolder(), "/downloads");
    EXPECT_EQ(moved.GetLogFileWildcard(), "*.log");
    EXPECT_TRUE(moved.GetLogFileRecursive());
    EXPECT_EQ(moved.GetDownloadUrl(), "ftp://logs.example/");
    EXPECT_EQ(moved.GetUsername(), "user");
    EXPECT_EQ(moved.GetPassword(), "secret");
    EXPECT_EQ(moved.GetFTPPort(), 2121);
    EXPECT_TRUE(moved.GetFTPPassive());
    EXPECT_TRUE(moved.GetFTPResume());
    EXPECT_TRUE(moved.GetFTPDeleteOld());
    EXPECT_EQ(moved.GetFTPDeleteOldDays(), 7);
    EXPECT_EQ(moved.GetPrefix(), "site");
    EXPECT_EQ(SavedText().find("[1]"), std::string::npos);
}

TEST_F(ProjectFile, LocationDefaultsAndDisplayText) {
    // Location 0 has no type and reads as Local, and its LogFileRecursive of 1 still shows as
    // recursive; location 3 has no folder and shows just /, while its out-of-range port and
    // non-numeric day count read as 21 and 30.
    LoadText("NumOfLogFileSets=4\r\n"
             "LogFileFolder[0]=/var/log/\r\nLogFileWildcard[0]=access*.log\r\nLogFileRecursive[0]=1\r\n"
             "LocationType[1]=local\r\nLogFileFolder[1]=/"
             "srv\r\nLogFileWildcard[1]=a.log\r\nLogFileRecursive[1]=True\r\n"
             "LocationType[2]=HTTP\r\nDownloadUrl[2]=https://logs.example/a.log\r\n"
             "FTPPort[3]=70000\r\nFTPDeleteOldDays[3]=soon\r\n");
    const struct {
        int index;
        const char* type;
        const char* text;
    } cases[] = {
        {0, "Local", "/var/log/access*.log (recursive)"},
        {1, "local", "/srv/a.log"},
        {2, "HTTP", "https://logs.example/a.log"},
        {3, "Local", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(project.GetLocation(c.index).GetLocationType(), c.type) << c.index;
        EXPECT_EQ(project.GetLocation(c.index).GetDisplayText(), c.text) << c.index;
    }
    EXPECT_EQ(project.GetLocation(3).GetFTPPort(), 21);
    EXPECT_EQ(project.GetLocation(3).GetFTPDeleteOldDays(), 30);

    // Reset clears the location's keys but writes the port and day defaults back.
    project.GetLocation(0).Reset();
    EXPECT_EQ(project.GetValue("LogFileFolder[0]"), "");
    EXPECT_EQ(project.GetValue("FTPPort[0]"), "21");
    EXPECT_EQ(project.GetValue("FTPDeleteOldDays[0]"), "30");
}

TEST_F(ProjectFile, DateRangeIsWholeDaysWithAnExclusiveEnd) {
    // Both getters take the current day as an argument, so the expected ranges do not depend on
    // when the test runs.
    const TDateTime march20 = Day(2026, 3, 20);
    // The stop is always the day after the last day read. LastDays=10 wins over ReadBetween: the
    // range ends with the given day and starts nine days earlier. ReadBetween must be exactly
    // True; otherwise, as with a non-numeric LastDays, the range spans the whole calendar, and a
    // LastDays too large for it clamps the start to the calendar's first day.
    const struct {
        const char* lines;
        TDateTime start;
        TDateTime stop;
    } cases[] = {
        {"LastDays=10\r\nReadBetween=True\r\nStartDate=09-5-1\r\n", Day(2026, 3, 11), Day(2026, 3, 21)},
        {"ReadBetween=True\r\nStartDate=09-5-1\r\nStopDate=09-5-31\r\n", Day(2009, 5, 1), Day(2009, 6, 1)},
        {"ReadBetween=true\r\nStartDate=09-5-1\r\nStopDate=09-5-31\r\n", Day(100, 1, 1),
         Day(9999, 12, 31) + 1},
        {"LastDays=abc\r\n", Day(100, 1, 1), Day(9999, 12, 31) + 1},
        {"LastDays=2000000000\r\n", Day(100, 1, 1), Day(2026, 3, 21)},
    };
    for (const auto& c : cases) {
        LoadText(c.lines);
        EXPECT_EQ(project.GetStartDate(march20), c.start) << c.lines;
        EXPECT_EQ(project.GetStopDate(march20), c.stop) << c.lines;
    }
}

TEST_F(ProjectFile, BadStoredDatesRaiseWhenReadBetweenIsSet) {
    // With ReadBetween=True, a date in another format, a day that does not exist, or a missing
    // StartDate raises std::runtime_error.
    for (const char* lines :
         {"ReadBetween=True\r\nStartDate=31.05.2009\r\nStopDate=09-5-31\r\n",
          "ReadBetween=True\r\nStartDate=09-5-1\r\nStopDate=09-2-30\r\n", "ReadBetween=True\r\n"}) {
        LoadText(lines);
        EXPECT_THROW(
            {
                project.GetStartDate(Day(2026, 1, 1));
                project.GetStopDate(Day(2026, 1, 1));
            },
            std::runtime_error)
            << lines;
    }
    // SetStartDate drops the time of day and writes a short year-month-day with no padding.
    project.SetStartDate(Day(2010, 1, 5) + 0.75);
    EXPECT_EQ(project.GetValue("StartDate"), "10-1-5");
}

TEST_F(ProjectFile, TimeCorrectionIsStoredInWholeMinutes) {
    // The correction, given as a fraction of a day, is stored as an hour and a whole-minute part
    // that share its sign: -0.25 h stores 0 and -15, and 0.4 of a minute stores 0 and 0.
    const struct {
        double hours;
        const char* hour;
        const char* minute;
    } cases[] = {
        {-1.5, "-1", "-30"},          {5.75, "5", "45"},    {0, "0", "0"}, {-0.25, "0", "-15"},
        {12.0 + 1.0 / 60, "12", "1"}, {0.4 / 60, "0", "0"},
    };
    for (const auto& c : cases) {
        project.SetTimeCorrection(c.hours / 24);
        EXPECT_EQ(project.GetValue("TimeCorrHour"), c.hour) << c.hours;
        EXPECT_EQ(project.GetValue("TimeCorrMin"), c.minute) << c.hours;
    }
    project.SetTimeCorrection(-1.5 / 24);
    // Reading it back gives -1.5 h as a fraction of a day, -0.0625.
    EXPECT_DOUBLE_EQ(project.GetTimeCorrection(), -0.0625);
    // A non-numeric hour reads as zero while the minutes still count: 30/1440 of a day.
    LoadText("TimeCorrHour=two\r\nTimeCorrMin=30\r\n");
    EXPECT_DOUBLE_EQ(project.GetTimeCorrection(), 30.0 / 1440);
}

TEST_F(ProjectFile, BookmarksGoalsAndRewriteRules) {
    // Line breaks in bookmark parameters are stored as |||, and both CR LF and LF read back as CR
    // LF.
    project.AddBookmark("Daily", "REPORTTYPE=Overview\r\nSORT=1");
    project.AddBookmark("Weekly", "A=1\nB=2");
    project.AddGoal("Buy", "STEM=/buy");
    project.AddURIReplacement("/old/", "/new/");
    project.AddURIReplacement("x|||y", "");
    EXPECT_EQ(project.GetValue("BookmarkParams[0]"), "REPORTTYPE=Overview|||SORT=1");
    EXPECT_EQ(project.GetNumberOfBookmarks(), 2);
    EXPECT_EQ(project.GetBookmark(1).Name, "Weekly");
    EXPECT_EQ(project.GetBookmark(1).Params, "A=1\r\nB=2");
    EXPECT_EQ(project.GetGoal(0).Params, "STEM=/buy");
    EXPECT_EQ(project.GetURIReplacement(1).Search, "x|||y") << "rewrite rules are stored as they are";
    // Each list joins the entries, each followed by a CR.
    EXPECT_EQ(project.GetURIReplacementSearchList(), "/old/\rx|||y\r");
    EXPECT_EQ(project.GetURIReplacementReplaceList(), "/new/\r\r");

    // Clearing writes a count of 0 and removes the indexed lines.
    project.ClearBookmarks();
    EXPECT_EQ(project.GetValue("NumberOfBookmarks"), "0");
    EXPECT_EQ(project.GetValue("BookmarkName[0]"), "");
    EXPECT_EQ(project.GetValue("BookmarkParams[1]"), "");
    EXPECT_EQ(project.GetNumberOfGoals(), 1);
    project.ClearGoals();
    project.ClearURIReplacements();
    EXPECT_EQ(project.GetLines().size(), 3u) << "only the three counts remain";
}

TEST_F(ProjectFile, ClearTextPasswordOfAnOlderVersionIsStoredProtected) {
    // A password stored as plain text loads as it is and is written back under the protection
    // prefix.
    LoadText("NumOfLogFileSets=1\r\nLocationType[0]=FTP\r\nPassword[0]=old secret\r\n");
    EXPECT_EQ(project.GetLocation(0).GetPassword(), "old secret");
    const std::string saved = SavedText();
    EXPECT_EQ(saved.find("old secret"), std::string::npos);
    EXPECT_NE(saved.find("Password[0]=QFO-PROTECTED-1:"), std::string::npos);

    TQFOFile reread;
    reread.Load(fileName);
    EXPECT_EQ(reread.GetLocation(0).GetPassword(), "old secret");
    // With the key file gone, the protected value reads as empty instead of raising.
    std::filesystem::remove(GetProtectionKeyFileName());
    EXPECT_EQ(reread.GetLocation(0).GetPassword(), "") << "another user's or a lost key";
}

TEST_F(ProjectFile, DamagedFilesLeaveThePreviousProjectUntouched) {
    LoadText("NumOfLogFileSets=1\r\nOwnDomain=kept.example\r\n");
    const std::vector<std::string> before = project.GetLines();
    // Each file is invalid through a count its lines cannot hold, or through its size. Load must
    // raise before changing anything, so the lines, location count and FileName stay those of the
    // file loaded before.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"more locations than lines", "NumOfLogFileSets=2147483647\r\n"},
        {"three locations in two lines", "NumOfLogFileSets=3\r\nx=1\r\n"},
        {"huge bookmark count", "NumberOfBookmarks=99999\r\n"},
        {"huge goal count", "NumberOfGoals=1000\r\n"},
        {"huge rewrite count", "NumberOfURIReplacements=50\r\n"},
        {"too large", std::string(17 * 1024 * 1024, 'x')},
    };
    const std::string other = data / "other.qfo";
    for (const auto& c : cases) {
        WriteFile(other, c.bytes);
        EXPECT_THROW(project.Load(other), std::runtime_error) << c.what;
        EXPECT_EQ(project.GetLines(), before) << c.what;
        EXPECT_EQ(project.GetLocationCount(), 1) << c.what;
        EXPECT_EQ(project.FileName, fileName) << c.what;
    }
    // A missing file raises the same way.
    EXPECT_THROW(project.Load(data / "missing.qfo"), std::runtime_error);
    EXPECT_EQ(project.GetLines(), before);
}

TEST_F(ProjectFile, BadValuesReadAsDefaults) {
    // Negative counts, a number in exponent form, an oversized hour and malformed lines load
    // without error and read as 0, while GetInteger still returns the stored -5.
    LoadText("NumOfLogFileSets=-5\r\nLastDays=1e3\r\nNumberOfGoals=-2\r\nTimeCorrHour=99999999999\r\n"
             "garbage without separator\r\n=empty name\r\n");
    EXPECT_EQ(project.GetLocationCount(), 0);
    EXPECT_EQ(project.GetLastDays(), 0);
    EXPECT_EQ(project.GetNumberOfGoals(), 0);
    EXPECT_EQ(project.GetTimeCorrection(), 0);
    // With the goal count read as 0, a new goal takes index 0.
    project.AddGoal("g", "p");
    EXPECT_EQ(project.GetValue("GoalName[0]"), "g");
    EXPECT_EQ(project.GetInteger("NumOfLogFileSets", 7), -5);
}

TEST_F(ProjectFile, FailedSaveKeepsTheOldFile) {
    LoadText("OwnDomain=old.example\r\n");
    project.SetOwnDomain("new.example");
    // Saving into a missing folder and onto a path that is a folder both raise, and the earlier
    // file keeps its old text.
    project.FileName = data / "no such folder/site.qfo";
    EXPECT_THROW(project.Save(), std::runtime_error);
    std::filesystem::create_directory(data / "taken.qfo");
    project.FileName = data / "taken.qfo";
    EXPECT_THROW(project.Save(), std::runtime_error);
    EXPECT_EQ(ReadFile(fileName), "OwnDomain=old.example\r\n");
}

TEST_F(ProjectFile, NewProjectTakesTheRecentDomainAndIndexFile) {
    LoadText("NumOfLogFileSets=1\r\nOwnDomain=old\r\n");
    // Without program settings, NewProject resets to Unnamed.qfo with the fallback domain, index
    // file and LastDays.
    project.NewProject();
    EXPECT_EQ(project.FileName, "Unnamed.qfo");
    EXPECT_EQ(project.GetLocationCount(), 0);
    const std::vector<std::string> fallback = {"OwnDomain=www.example.com", "IndexFile=index.html",
                                               "LastDays=10"};
    EXPECT_EQ(project.GetLines(), fallback);

    // With program settings registered, the first recent domain and index entries replace the
    // fallbacks; the registry is cleared again right after.
    const auto settings = CreateProgramSettings(nullptr);
    settings->Values().SetValue("QFODomains1", std::string("shop.example"));
    settings->Values().SetValue("QFOIndex1", std::string("default.aspx"));
    SetRegistryCenter(settings.get());
    project.NewProject();
    SetRegistryCenter(nullptr);
    EXPECT_EQ(project.GetOwnDomain(), "shop.example");
    EXPECT_EQ(project.GetIndexFile(), "default.aspx");
}

// The global project starts with no lines and ProjectModified false.
TEST(CurrentProject, StartsEmptyAndUnmodified) {
    EXPECT_TRUE(CurrentProject.GetLines().empty());
    EXPECT_EQ(CurrentProject.GetLocationCount(), 0);
    EXPECT_FALSE(ProjectModified);
}

} // namespace
} // namespace qfo
