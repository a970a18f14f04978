/*
 * Checks TColumnWidths, a store of named integer widths kept in a key=value text file, and the
 * program-wide functions built on one shared store. Load reads the file and reports any problem
 * through the prompter. GetColumnWidth gives the stored width, or else a default (a value or a
 * function) that it then stores. Save writes every line with CRLF ends, keeping lines it could not
 * parse.
 */
#include "model/ColumnWidths.h"

#include "platform/DataFolders.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
namespace qfo {
namespace {

using test::ReadFile;
using test::WriteFile;

TEST(ColumnWidths, ReadsAnyLineEndsAndFallsBackToDefaults) {
    const test::TTempFolder folder;
    const auto file = folder.Path() / "ColWidths.ini";
    // The file starts with a UTF-8 mark and mixes CRLF, LF and lone CR line ends with a line that
    // has no "=". The mark is dropped and all the line ends are accepted.
    WriteFile(file,
              "\xEF\xBB\xBFTReportFrameList0=120\r\nTReportFrameList1=abc\nno separator\rTOther2= 45 \n");
    test::RecordingPrompter prompter;
    TColumnWidths widths;
    widths.Load(file, prompter);
    struct Case {
        const char* key;
        int defaultWidth, expected;
    };
    const Case cases[] = {
        {"TReportFrameList0", 50, 120},
        {"treportframelist0", 50, 120}, // names ignore case
        {"TReportFrameList1", 60, 60},  // not an integer
        {"TOther2", 10, 45},
        {"TMissing3", 70, 70},
    };
    // Keys ignore case, a value that is not an integer falls back to the default, and " 45 " with
    // blanks around it still reads as 45.
    for (const Case& c : cases)
        EXPECT_EQ(widths.GetColumnWidth(c.key, c.defaultWidth), c.expected) << c.key;
    // Defaults were stored, so a second default does not change them.
    EXPECT_EQ(widths.GetColumnWidth("TMissing3", 99), 70);
    EXPECT_EQ(widths.GetColumnWidth("TReportFrameList1", 99), 60);

    widths.SetColumnWidth("TReportFrameList0", 200);
    // Lines keep their order and their text, including "TOther2= 45 " and the line with no
    // separator. Changed and default values are written in place, and keys added by lookups are
    // appended at the end.
    widths.Save(file);
    EXPECT_EQ(ReadFile(file),
              "TReportFrameList0=200\r\nTReportFrameList1=60\r\nno separator\r\nTOther2= 45 \r\n"
              "TMissing3=70\r\n");
}

// A default that takes work (a column measured from its rows) is worked out only for a width not stored.
TEST(ColumnWidths, ADefaultIsWorkedOutOnlyWhenNoWidthIsStored) {
    const test::TTempFolder folder;
    const auto file = folder.Path() / "ColWidths.ini";
    WriteFile(file, "Stored0=120\r\nNotANumber1=abc\r\n");
    test::RecordingPrompter prompter;
    TColumnWidths widths;
    widths.Load(file, prompter);
    struct Case {
        const char* key;
        int expected;
        bool workedOut;
    };
    const Case cases[] = {
        {"Stored0", 120, false},
        {"NotANumber1", 77, true},
        {"Missing2", 77, true},
        {"Missing2", 77, false}, // stored by the call before
    };
    // The function runs only when no integer is stored under the key, and its result is stored, so
    // a second lookup of the same key skips it.
    for (const Case& c : cases) {
        bool workedOut = false;
        EXPECT_EQ(widths.GetColumnWidth(c.key,
                                        [&workedOut] {
                                            workedOut = true;
                                            return 77;
                                        }),
                  c.expected)
            << c.key;
        EXPECT_EQ(workedOut, c.workedOut) << c.key;
    }
}

// A file over 16 MiB and a directory both give defaults and exactly one message. The message
// quotes the path and says why the file could not be read.
TEST(ColumnWidths, AFileThatCannotBeReadGivesDefaultsAndAWarningNamingIt) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"too large", // a sparse file: no disk is used
         [](const std::filesystem::path& file) {
             WriteFile(file, "A0=120\r\n");
             std::filesystem::resize_file(file, (std::uintmax_t{16} << 20) + 1);
         },
         "The file is too large."},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TTempFolder folder;
        const auto file = folder.Path() / "ColWidths.ini";
        c.make(file);
        test::RecordingPrompter prompter;
        TColumnWidths widths;
        widths.Load(file, prompter);
        EXPECT_EQ(widths.GetColumnWidth("A0", 33), 33);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_NE(prompter.messages[0].find("\"" + file.string() + "\""), std::string::npos)
            << prompter.messages[0];
        EXPECT_NE(prompter.messages[0].find(c.why), std::string::npos) << prompter.messages[0];
    }
}

// A missing file gives an empty store without a message, and saving into a missing folder throws.
TEST(ColumnWidths, AMissingFileGivesAnEmptyStoreAndAFailedSaveKeepsTheOldFile) {
    const test::TTempFolder folder;
    test::RecordingPrompter prompter;
    TColumnWidths widths;
    widths.Load(folder.Path() / "absent.ini", prompter);
    EXPECT_EQ(widths.GetColumnWidth("A0", 33), 33);
    EXPECT_THROW(widths.Save(folder.Path() / "no such folder" / "ColWidths.ini"), std::runtime_error);

    // A write that cannot replace its target leaves what was there, and no temporary file.
    const auto blocked = folder.Path() / "ColWidths.ini";
    std::filesystem::create_directory(blocked);
    WriteFile(blocked / "kept", "old");
    // The target is a directory, so the save throws. The directory keeps its contents, and the
    // folder still holds only that directory, so no temporary file is left behind.
    EXPECT_THROW(widths.Save(blocked), std::runtime_error);
    EXPECT_EQ(ReadFile(blocked / "kept"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// LoadColumnWidths fills the shared store from a given file. SaveColumnWidths writes it and frees
// it. The next GetColumnWidth then loads the per-user file named by GetColumnWidthsFileName inside
// the scoped data folder. After that file is removed, the default 1 is stored and saved.
TEST(ColumnWidths, TheProgramStoreIsFreedWhenSavedAndReadsTheUserFileOnFirstUse) {
    const test::ScopedDataFolder data;
    const auto file = data.Path() / "explicit.ini";
    WriteFile(file, "A0=5\r\n");
    test::RecordingPrompter prompter;
    LoadColumnWidths(file, prompter);
    EXPECT_EQ(GetColumnWidth("A0", 1, prompter), 5);
    SetColumnWidth("B1", 7, prompter);
    SaveColumnWidths(file);
    EXPECT_EQ(ReadFile(file), "A0=5\r\nB1=7\r\n");

    // Freed by the save: the next use reads the per-user file, so its widths are never saved over unread.
    const std::string userFile = GetColumnWidthsFileName();
    WriteFile(userFile, "A0=9\r\nC2=3\r\n");
    EXPECT_EQ(GetColumnWidth("A0", 1, prompter), 9);
    SetColumnWidth("D3", 4, prompter);
    SaveColumnWidths(userFile);
    EXPECT_EQ(ReadFile(userFile), "A0=9\r\nC2=3\r\nD3=4\r\n");
    std::filesystem::remove(userFile);
    EXPECT_EQ(GetColumnWidth("A0", 1, prompter), 1) << "no file: an empty store";
    SaveColumnWidths(userFile);
    EXPECT_EQ(ReadFile(userFile), "A0=1\r\n");
}

} // namespace
} // namespace qfo
