/*
 * Checks loading and saving of TBookmarkList. Global bookmarks live in a little-endian binary
 * file: a fixed header, a record count, then records with a length-prefixed name, length-prefixed
 * params and an image index. Project bookmarks live in a TQFOFile. Load lists the project
 * bookmarks first and then the file's. Save writes only the global ones to the file and rewrites
 * the project's bookmark keys from the rest. Header and Record build the exact bytes that loading
 * must accept and saving must produce.
 */
#include "model/BookmarkList.h"

#include "model/QFOFile.h"
#include "platform/LittleEndian.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::ReadFile;
using test::WriteFile;

// The file's 40-byte header and the count of records.
std::string Header(std::int32_t count) {
    // The header is 40 bytes and the count adds 4, for 44 in all, so a cut at 42 bytes lands
    // inside the count.
    std::string bytes;
    bytes += '\x1e';
    bytes += "Quarry Fen Orbit Bookmark File";
    bytes += '\0';
    // The version is written as an 8-byte double.
    AppendLittleEndian(bytes, 1.0);
    AppendLittleEndian(bytes, count);
    return bytes;
}

std::string Record(std::string_view name, std::string_view params, std::int32_t imageIndex) {
    std::string bytes;
    AppendLittleEndian(bytes, static_cast<std::int32_t>(name.size()));
    bytes += name;
    AppendLittleEndian(bytes, static_cast<std::int32_t>(params.size()));
    bytes += params;
    AppendLittleEndian(bytes, imageIndex);
    return bytes;
}

std::vector<std::string> Names(const TBookmarkList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.GetItem(i).Name);
    return names;
}

class Bookmarks : public ::testing::Test {
protected:
    test::TTempFolder folder;
    std::string fileName = folder / "bookmarks.dat";
    TQFOFile project;
    TBookmarkList list;
};

// Project bookmarks get image index 0, while file records keep their own, including -1 and an
// empty name. A high-byte name is kept as raw bytes. Saving gives a byte-identical file and hands
// the two project bookmarks back, with "|||" standing for CRLF in the project's params key.
TEST_F(Bookmarks, ProjectBookmarksComeFirstAndTheFileRoundTripsByteForByte) {
    project.AddBookmark("Daily", "REPORTTYPE=OverviewReport\r\nREPORTINDEX=0");
    project.AddBookmark("Errors", "REPORTTYPE=Statuses");
    const std::string stored = Header(3) + Record("Pages", "REPORTTYPE=Files\r\nVALUE=Pages\r\nSORT=1", 21) +
                               Record("", "", -1) + Record("Caf\xe9", "REPORTDESC=x", 7);
    WriteFile(fileName, stored);

    list.Load(fileName, project);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Daily", "Errors", "Pages", "", "Caf\xe9"}));
    EXPECT_EQ(list.CountGlobal(), 3);
    EXPECT_FALSE(list.GetItem(0).IsGlobal);
    EXPECT_EQ(list.GetItem(0).ImageIndex, 0);
    EXPECT_EQ(list.GetItem(0).Params, "REPORTTYPE=OverviewReport\r\nREPORTINDEX=0");
    EXPECT_TRUE(list.GetItem(2).IsGlobal);
    EXPECT_EQ(list.GetItem(2).ImageIndex, 21);
    EXPECT_EQ(list.GetItem(3).ImageIndex, -1);

    const std::string copy = folder / "copy.dat";
    TQFOFile saved;
    list.Save(copy, saved);
    EXPECT_EQ(ReadFile(copy), stored);
    EXPECT_EQ(saved.GetNumberOfBookmarks(), 2);
    EXPECT_EQ(saved.GetBookmark(0).Params, "REPORTTYPE=OverviewReport\r\nREPORTINDEX=0");
    EXPECT_EQ(saved.GetValue("BookmarkParams[0]"), "REPORTTYPE=OverviewReport|||REPORTINDEX=0");
}

// The added bookmark is not global, so the file gets a header with count 0 and the project holds
// only it. The second old key is removed. Loading it back restores the CRLF in its params.
TEST_F(Bookmarks, OnlyProjectBookmarksGiveAnEmptyFileAndReplaceTheOldKeys) {
    project.AddBookmark("Old", "A=1");
    project.AddBookmark("Older", "A=2");
    list.Add(std::make_unique<TBookmarkItem>("New", "A=3\r\nB=4", 5));
    list.Save(fileName, project);
    EXPECT_EQ(ReadFile(fileName), Header(0));
    EXPECT_EQ(project.GetNumberOfBookmarks(), 1);
    EXPECT_EQ(project.GetBookmark(0).Name, "New");
    EXPECT_EQ(project.GetValue("BookmarkName[1]"), "");

    TBookmarkList loaded;
    loaded.Load(fileName, project);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.GetItem(0).Params, "A=3\r\nB=4") << "several lines survive the project";
    EXPECT_EQ(loaded.GetItem(0).ImageIndex, 0) << "the project stores no image";
}

// Load drops what the list held before, and a missing file is not an error.
TEST_F(Bookmarks, AMissingFileGivesTheProjectBookmarksAlone) {
    project.AddBookmark("Only", "A=1");
    list.Add(std::make_unique<TBookmarkItem>("stale", "", 1));
    list.Load(fileName, project);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Only"});
}

// A damaged file raises a runtime_error naming the file, and records read before the damage stay
// in the list. A negative count reads as zero without an error, bytes after the counted records
// are ignored, and a name length of 0x7fffffff past the file's end reads nothing.
TEST_F(Bookmarks, DamagedFilesKeepWhatWasReadBeforeTheDamage) {
    const std::string two = Header(2) + Record("One", "A=1", 1) + Record("Two", "B=2", 2);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        bool damaged;
        std::uintmax_t sparseSize = 0; // grown to this without using the disk
    };
    std::string hugeName = Header(1);
    AppendLittleEndian(hugeName, std::int32_t{0x7fffffff});
    const Case cases[] = {
        {"empty file", "", {}, true},
        {"header cut", Header(0).substr(0, 30), {}, true},
        {"count cut", Header(0).substr(0, 42), {}, true},
        {"zero count", Header(0), {}, false},
        {"negative count", Header(-5) + Record("x", "", 0), {}, false},
        {"count above the records", Header(3) + Record("One", "A=1", 1), {"One"}, true},
        {"second record cut in its image", two.substr(0, two.size() - 2), {"One"}, true},
        {"second record cut in its text", two.substr(0, two.size() - 6), {"One"}, true},
        {"length beyond the file", hugeName, {}, true},
        {"records after the count are ignored", Header(1) + Record("One", "", 0) + "junk", {"One"}, false},
        {"larger than the size limit",
         Header(1) + Record("One", "", 0),
         {},
         true,
         (std::uintmax_t{64} << 20) + 1},
    };
    for (const Case& c : cases) {
        WriteFile(fileName, c.bytes);
        if (c.sparseSize > 0)
            std::filesystem::resize_file(fileName, c.sparseSize);
        TBookmarkList loaded;
        bool raised = false;
        try {
            loaded.Load(fileName, project);
        } catch (const std::runtime_error& error) {
            raised = true;
            EXPECT_NE(std::string(error.what()).find(fileName), std::string::npos) << c.what;
        }
        EXPECT_EQ(raised, c.damaged) << c.what;
        EXPECT_EQ(Names(loaded), c.names) << c.what;
    }
}

// Saving over a directory or into a missing folder throws, and the file loaded earlier keeps its
// bytes.
TEST_F(Bookmarks, AFailedSaveKeepsTheOldFileAndRaises) {
    const std::string stored = Header(1) + Record("Kept", "A=1", 3);
    WriteFile(fileName, stored);
    list.Load(fileName, project);
    list.Add(std::make_unique<TBookmarkItem>("Project", "B=2", 0));
    std::filesystem::create_directory(folder / "taken.dat");
    EXPECT_THROW(list.Save(folder / "taken.dat", project), std::runtime_error);
    EXPECT_THROW(list.Save(folder / "no such folder/bookmarks.dat", project), std::runtime_error);
    EXPECT_EQ(ReadFile(fileName), stored);
}

// Names are compared upper-cased, so "alpha" sorts before "Beta", and "_" (0x5F) comes after "Z"
// (0x5A). "Beta", with image 9, moves from position 2 to position 1 together with its image.
TEST_F(Bookmarks, SortByNameComparesUpperCasedBytes) {
    for (const char* name : {"gamma", "_under", "Beta", "Zulu", "alpha", "beta2"})
        list.Add(std::make_unique<TBookmarkItem>(name, "", 0));
    list.GetItem(2).ImageIndex = 9;
    list.SortByName();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "Beta", "beta2", "gamma", "Zulu", "_under"}));
    EXPECT_EQ(list.GetItem(1).ImageIndex, 9) << "an item keeps its image when it moves";
}

} // namespace
} // namespace qfo
