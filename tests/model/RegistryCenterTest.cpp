/*
 * Tests the program's settings store: a TRegistryCenter made by CreateProgramSettings over an
 * INI-backed TSettingsBackend in a scratch data folder. The Settings fixture opens a new center on
 * each call, so a test can save through one center and read back through another, which proves
 * that values pass through the file. Cases cover the catalogue's size and sub-key layout, defaults
 * from an empty or unreadable file, rejection of stored text of the wrong kind, error reporting on
 * save, protection of the proxy password, window-position persistence, key normalisation and the
 * VarTo* conversions.
 */
#include "model/RegistryCenter.h"

#include "model/SettingsCatalogue.h"
#include "platform/Protector.h"
#include "support/TestFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace qfo {
namespace {

using test::ReadFile;
using test::ScopedDataFolder;
using test::WriteFile;

// The program's store on an INI file of its own in a fresh data folder.
class Settings : public ::testing::Test {
protected:
    // Each call builds a new center over the same INI path; Loaded adds the LoadValues step, while
    // tests that only inspect the catalogue or the window position use Open.
    std::unique_ptr<TRegistryCenter> Open() {
        return CreateProgramSettings(std::make_unique<TSettingsBackend>(iniFile));
    }
    std::unique_ptr<TRegistryCenter> Loaded() {
        auto center = Open();
        center->LoadValues();
        return center;
    }

    ScopedDataFolder data;
    // The INI path inside the scratch folder; nothing exists there until a test or a save writes
    // it.
    std::string iniFile = data / "settings.ini";
};

// The catalogue is fixed at 505 uniquely named items: 34 in the root sub-key, 21 spread over five
// named sub-keys, 170 recent entries and 20 recent wildcards. Each numbered list is probed at its
// last member and one past it, and "sessiontimeout" is not found, so name lookup is
// case-sensitive.
TEST_F(Settings, CatalogueHoldsEveryValueOnce) {
    const auto center = Open();
    TKeyValues& values = center->Values();
    // The key carries one leading backslash and no trailing one, the normalised form checked in
    // KeysAreNormalised.
    EXPECT_EQ(center->GetKey(), "\\SOFTWARE\\Marrowby Software\\Quarry Fen Orbit");
    ASSERT_EQ(values.Count(), 505);
    std::set<std::string> names;
    std::map<std::string, int> perSubKey;
    for (int i = 0; i < values.Count(); ++i) {
        names.insert(values.GetItem(i).GetName());
        ++perSubKey[values.GetItem(i).GetSubKey()];
    }
    EXPECT_EQ(names.size(), 505u);
    EXPECT_EQ(perSubKey[""], 34);
    EXPECT_EQ(perSubKey["\\UserInterface"] + perSubKey["\\ReportDefaults"] + perSubKey["\\Network"] +
                  perSubKey["\\Cache"] + perSubKey["\\Tutorials"],
              21);
    EXPECT_EQ(perSubKey["\\QFORecent"], 170);
    EXPECT_EQ(perSubKey["\\RecentWildcards2"], 20);
    for (const char* name : {"Wildcard21", "Wildcard220", "ExportFolders10", "QFODomains1", "VisitorID20"})
        EXPECT_TRUE(center->ValueExists(name)) << name;
    for (const char* name : {"Wildcard221", "ExportFolders11", "sessiontimeout"})
        EXPECT_FALSE(center->ValueExists(name)) << name;
}

// Loading when no INI file exists yet leaves every checked item with its value equal to its
// default, and each item sits under its expected sub-key.
TEST_F(Settings, EmptyStoreGivesEveryDefault) {
    const auto center = Loaded();
    const struct {
        const char* name;
        const char* subKey;
        TSettingValue expected;
    } cases[] = {
        {"ReportsPanelWidth", "", 230},
        {"PageWildcard", "", std::string("*.html; *.htm; *.asp; *.aspx; *.php; *.shtml; *.txt; *.")},
        {"PageColor", "", 15059110},
        {"ImageColor", "", 16744703},
        {"LastAutoCheck", "", 0.0},
        {"Style", "", std::string("Modern Dark")},
        {"ShowOpenTasks", "", false},
        {"ReportFontName", "", std::string("Segoe UI")},
        {"ResolvingURL", "", std::string()},
        {"CrashReportURL", "", std::string()},
        {"MaxLinesClipboard", "\\UserInterface", 100},
        {"CountriesPercentLimit", "\\ReportDefaults", 10},
        {"ProxyPort", "\\Network", 8080},
        {"ProxyPassword", "\\Network", std::string()},
        {"MaxSize", "\\Cache", 200},
        {"TutProject", "\\Tutorials", true},
        {"Wildcard215", "\\RecentWildcards2", std::string()},
        {"ExportFolders10", "\\QFORecent", std::string()},
    };
    for (const auto& c : cases) {
        const TKeyValue* item = center->Values().FindByName(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->GetSubKey(), c.subKey) << c.name;
        EXPECT_EQ(item->GetDefaultValue(), c.expected) << c.name;
        EXPECT_EQ(item->GetValue(), c.expected) << c.name;
    }
}

// Saves through one center, then reloads through a new one. In the file each sub-key becomes a
// bracketed group without its leading backslash, and the store's own key path never appears.
TEST_F(Settings, ValuesRoundTripInGroupsOfTheirSubKeys) {
    {
        const auto center = Loaded();
        TKeyValues& values = center->Values();
        values.SetValue("SessionTimeout", -45);
        values.SetValue("LastAutoCheck", 45123.5678901234);
        values.SetValue("QuickStart", false);
        values.SetValue("Style", std::string("Windows 7"));
        values.SetValue("ProxyPort", std::string("3128")); // converted to the default's kind
        // The int 0 given to a boolean item comes back as false after the reload.
        values.SetValue("UseCache", 0);
        // Commas, semicolons, quotes and '=' must survive the INI encoding unchanged.
        values.SetValue("QFODomains1", std::string("a.example, b.example; \"q\" =x"));
        center->SaveValues();
    }
    const std::string ini = ReadFile(iniFile);
    EXPECT_NE(ini.find("[Network]"), std::string::npos);
    EXPECT_NE(ini.find("[QFORecent]"), std::string::npos);
    EXPECT_EQ(ini.find("SOFTWARE"), std::string::npos);
    const auto center = Loaded();
    const TKeyValues& values = center->Values();
    EXPECT_EQ(values.GetValue("SessionTimeout"), TSettingValue(-45));
    EXPECT_EQ(values.GetValue("LastAutoCheck"), TSettingValue(45123.5678901234));
    EXPECT_EQ(values.GetValue("QuickStart"), TSettingValue(false));
    EXPECT_EQ(values.GetValue("Style"), TSettingValue(std::string("Windows 7")));
    EXPECT_EQ(values.GetValue("ProxyPort"), TSettingValue(3128));
    EXPECT_EQ(values.GetValue("UseCache"), TSettingValue(false));
    EXPECT_EQ(values.GetValue("QFODomains1"), TSettingValue(std::string("a.example, b.example; \"q\" =x")));
}

// Each listed entry cannot be read as its default's kind: text that is no number, a number beyond
// int32, a fraction for an int, quoted text for a double, a word for a bool, an empty string, a
// byte array, and a comma list. Each of these loads as its default.
TEST_F(Settings, StoredValuesOfTheWrongKindReadAsDefaults) {
    WriteFile(iniFile, "[General]\n"
                       "SessionTimeout=abc\n"
                       "ReportsPanelWidth=99999999999\n"
                       "ParameterPanelWidth=12.5\n"
                       "LastAutoCheck=\"4 bytes\"\n"
                       "QuickStart=maybe\n"
                       "Style=\n"
                       "ReportFontName=@ByteArray(Arial)\n"
                       "PageWildcard=a, b\n"
                       "FileColor=255\n"
                       "[Network]\n"
                       "ProxyPort=\n"
                       "UseProxy=1\n");
    auto center = Loaded();
    const TKeyValues& values = center->Values();
    for (const char* name : {"SessionTimeout", "ReportsPanelWidth", "ParameterPanelWidth", "LastAutoCheck",
                             "QuickStart", "Style", "ReportFontName", "PageWildcard", "ProxyPort"})
        EXPECT_EQ(values.GetValue(name), values.FindByName(name)->GetDefaultValue()) << name;
    // FileColor=255 and UseProxy=1 are valid for their kinds and are kept, with 1 read as true.
    EXPECT_EQ(values.GetValue("FileColor"), TSettingValue(255));
    EXPECT_EQ(values.GetValue("UseProxy"), TSettingValue(true));

    // Saving writes each rejected entry back with its default, so the bad text does not survive in
    // the file.
    center->SaveValues();
    const std::string ini = ReadFile(iniFile);
    for (const char* line :
         {"SessionTimeout=30\n", "LastAutoCheck=0\n", "QuickStart=true\n", "Style=Modern Dark\n",
          "ReportFontName=Segoe UI\n", "ProxyPort=8080\n", "UseProxy=true\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

// Leading NUL and invalid bytes make the file unreadable as INI; loading does not throw, and the
// values stay at their defaults.
TEST_F(Settings, UnreadableFileGivesDefaults) {
    using namespace std::string_literals;
    WriteFile(iniFile, "\0\xff\xfe[[[=\n\x01garbage"s);
    const auto center = Loaded();
    EXPECT_EQ(center->Values().GetValue("SessionTimeout"), TSettingValue(30));
    EXPECT_EQ(center->Values().GetValue("Style"), TSettingValue(std::string("Modern Dark")));
}

// SaveValues writes every value it can convert and only afterwards throws one runtime_error that
// lists the failures: text that is no number for an int, and 1e12, which is beyond int range.
TEST_F(Settings, SavingGoesPastABadValueAndNamesIt) {
    const auto center = Loaded();
    center->Values().SetValue("SessionTimeout", std::string("half an hour"));
    center->Values().SetValue("MaxSize", 1e12);
    center->Values().SetValue("Style", std::string("Modern Light"));
    center->Values().SetValue("TutStart", false);
    try {
        center->SaveValues();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'SessionTimeout', 'MaxSize'");
    }
    // A fresh load shows that valid changes set after the bad ones were still written.
    const auto reread = Loaded();
    EXPECT_EQ(reread->Values().GetValue("Style"), TSettingValue(std::string("Modern Light")));
    EXPECT_EQ(reread->Values().GetValue("TutStart"), TSettingValue(false));
}

// A directory in place of the INI file makes the write fail, and SaveValues reports this as a
// runtime_error.
TEST_F(Settings, AFileThatCannotBeWrittenIsReported) {
    std::filesystem::create_directory(iniFile);
    const auto center = Loaded();
    EXPECT_THROW(center->SaveValues(), std::runtime_error);
}

// Clear text already in the file is accepted on load, but saving replaces it with a value prefixed
// QFO-PROTECTED-1: that reads back as the original. Once the protection key file is deleted, the
// stored value cannot be turned back and reads as the empty default.
TEST_F(Settings, ProxyPasswordIsNeverStoredInClear) {
    WriteFile(iniFile, "[Network]\nProxyPassword=old clear text\n");
    {
        const auto center = Loaded();
        EXPECT_EQ(center->Values().GetValue("ProxyPassword"), TSettingValue(std::string("old clear text")));
        center->SaveValues();
    }
    EXPECT_EQ(ReadFile(iniFile).find("old clear text"), std::string::npos);
    EXPECT_NE(ReadFile(iniFile).find("ProxyPassword=QFO-PROTECTED-1:"), std::string::npos);
    EXPECT_EQ(Loaded()->Values().GetValue("ProxyPassword"), TSettingValue(std::string("old clear text")));

    std::filesystem::remove(GetProtectionKeyFileName());
    EXPECT_EQ(Loaded()->Values().GetValue("ProxyPassword"), TSettingValue(std::string()))
        << "a protected value that cannot be turned back reads as the default";
}

// RestoreWindowPos on a store with no WindowPos group writes the given position at once. A
// maximized save keeps the last normal bounds, so a restore gives 50,60 at 1024x768 with Maximized
// set.
TEST_F(Settings, WindowPositionKeepsNormalBoundsWhileMaximized) {
    const auto center = Open();
    TWindowPos pos{10, 20, 800, 600, false};
    center->RestoreWindowPos(pos);
    EXPECT_NE(ReadFile(iniFile).find("[WindowPos]"), std::string::npos) << "written at once on first start";

    center->SaveWindowPos({50, 60, 1024, 768, false});
    center->SaveWindowPos({0, 0, 1920, 1080, true});
    TWindowPos restored{1, 2, 3, 4, false};
    Open()->RestoreWindowPos(restored);
    EXPECT_TRUE(restored.Maximized);
    EXPECT_EQ(restored.Left, 50);
    EXPECT_EQ(restored.Top, 60);
    EXPECT_EQ(restored.Width, 1024);
    EXPECT_EQ(restored.Height, 768);
}

// Left=7 is taken; Width=x is rejected, so the caller's 3 stays. All five fields are then written
// back at once, the missing ones from the position passed in.
TEST_F(Settings, PartlyStoredWindowPositionIsCompletedAtOnce) {
    WriteFile(iniFile, "[WindowPos]\nLeft=7\nWidth=x\n");
    TWindowPos pos{1, 2, 3, 4, false};
    Open()->RestoreWindowPos(pos);
    EXPECT_EQ(pos.Left, 7);
    EXPECT_EQ(pos.Width, 3);
    const std::string ini = ReadFile(iniFile);
    for (const char* line : {"Left=7", "Top=2", "Width=3", "Height=4", "Maximized=false"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

TEST(RegistryCenter, KeysAreNormalised) {
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"SOFTWARE\\A\\", "\\SOFTWARE\\A"}, {"\\", ""}, {"", ""}, {"\\X", "\\X"}, {"Y", "\\Y"},
    };
    TRegistryCenter center;
    EXPECT_EQ(center.GetKey(), "\\SOFTWARE\\MyCompanyName\\MyProductName");
    for (const auto& c : cases) {
        center.SetKey(c.given);
        EXPECT_EQ(center.GetKey(), c.stored) << c.given;
        center.Values().Add().SetSubKey(c.given);
        EXPECT_EQ(center.Values().GetItem(center.Values().Count() - 1).GetSubKey(), c.stored) << c.given;
    }
}

// Add without a name takes the lowest unused KeyValueN, so after KeyValue1 and an explicit
// KeyValue3 the next two names are KeyValue2 and KeyValue4. SetDefaultValue keeps the current
// value when the kind matches and replaces it with the new default when the kind changes. GetValue
// on an unknown name throws.
TEST(RegistryCenter, NewItemsGetTheFirstFreeNameAndFollowTheirDefaultsKind) {
    TRegistryCenter center;
    TKeyValues& values = center.Values();
    EXPECT_EQ(values.Add().GetName(), "KeyValue1");
    values.Add("KeyValue3", 0);
    EXPECT_EQ(values.Add().GetName(), "KeyValue2");
    EXPECT_EQ(values.Add().GetName(), "KeyValue4");

    EXPECT_EQ(values.Add("Text", std::string("default")).GetValue(), TSettingValue(std::string("default")));
    TKeyValue& item = values.Add("Number", 5);
    EXPECT_EQ(item.GetValue(), TSettingValue(5));
    item.SetValue(7);
    item.SetDefaultValue(9);
    EXPECT_EQ(item.GetValue(), TSettingValue(7)) << "same kind keeps the value";
    item.SetDefaultValue(std::string("text"));
    EXPECT_EQ(item.GetValue(), TSettingValue(std::string("text")));
    EXPECT_THROW(values.GetValue("Missing"), std::runtime_error);
}

// A key outside the program's own is split at its first part: SOFTWARE becomes the INI group, and
// the rest of the key plus the sub-key form a backslash path in front of the value name.
TEST(RegistryCenter, ForeignKeysBecomeGroupPathsOfTheirOwn) {
    const ScopedDataFolder data;
    const std::string ini = data / "other.ini";
    TRegistryCenter center(std::make_unique<TSettingsBackend>(ini));
    center.SetKey("SOFTWARE\\Other\\");
    center.Values().Add("Count", 3, "Sub").SetValue(4);
    center.SaveValues();
    EXPECT_NE(ReadFile(ini).find("[SOFTWARE]\nOther\\Sub\\Count=4"), std::string::npos) << ReadFile(ini);
}

// VarToInt accepts signed text and bools and truncates doubles (2.5 gives 2), but throws for
// trailing junk, empty text and anything outside int32 range such as 3e10. VarToBool takes
// True/False text and numbers but not "yes"; VarToFloat rejects "nan".
TEST(RegistryCenter, ConversionsBetweenKinds) {
    EXPECT_EQ(VarToInt(std::string("-12")), -12);
    EXPECT_EQ(VarToInt(true), 1);
    EXPECT_EQ(VarToInt(2.5), 2);
    EXPECT_EQ(VarToBool(std::string("True")), true);
    EXPECT_EQ(VarToBool(0), false);
    EXPECT_EQ(VarToStr(false), "False");
    EXPECT_EQ(VarToStr(0.25), "0.25");
    EXPECT_EQ(VarToFloat(std::string("1e3")), 1000.0);
    for (const TSettingValue& bad : {TSettingValue(std::string("12x")), TSettingValue(std::string()),
                                     TSettingValue(3e10), TSettingValue(std::string("99999999999"))})
        EXPECT_THROW(VarToInt(bad), std::runtime_error);
    EXPECT_THROW(VarToBool(std::string("yes")), std::runtime_error);
    EXPECT_THROW(VarToFloat(std::string("nan")), std::runtime_error);
}

} // namespace
} // namespace qfo
