/*
 * Tests for TKnownFile, a record of a log's name, write time, size and first and last hit times,
 * written as one '*'-separated line and read back. They also cover TKnownFiles, the list of such
 * records loaded from a file and saved to it. Line tests fix the text format and which lines are
 * refused. List tests check how bad, missing or unreadable files load, where changed records go on
 * save, that names are case-sensitive, and when ShouldLoad lets a log be skipped.
 */
#include "loading/cache/KnownFiles.h"

#include "support/DayTime.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <functional>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::At;

using test::ReadFile;
using test::RecordingPrompter;
using test::TTempFolder;
using test::WriteFile;
using namespace std::string_literals;

TEST(KnownFile, LinesKeepWholeSecondsAndFourDigitYears) {
    const struct {
        TKnownFile record;
        std::string line;
    } cases[] = {
        {{"/logs/a.log", At(2009, 5, 31, 14, 3, 7, 900), 5'000'000'000, At(2009, 5, 1),
          At(2009, 5, 3, 23, 59, 59, 999)},
         "/logs/a.log*2009-5-31 14:3:7*5000000000*2009-5-1*2009-5-3 23:59:59"},
        // The span of a file without hits.
        {{"/logs/empty*.log", At(2024, 12, 1, 8), 0, At(9999, 12, 31, 23, 59, 59, 999), At(100, 1, 1)},
         "/logs/empty*.log*2024-12-1 8:0:0*0*9999-12-31 23:59:59*0100-1-1"},
    };
    // WriteLine drops milliseconds and pads only the year, to four digits, so 14:03:07.900 becomes
    // "14:3:7" and year 100 becomes "0100"; the second name holds a '*' and still reads back
    // whole.
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.WriteLine(), c.line);
        const auto read = TKnownFile::CreateFromLine(c.line);
        ASSERT_TRUE(read.has_value()) << c.line;
        EXPECT_TRUE(read->SameAs(c.record)) << c.line;
        EXPECT_EQ(read->Name, c.record.Name);
    }
    // A name with a line break cannot be written as one line, so WriteLine yields no value.
    EXPECT_FALSE(TKnownFile("/logs/x\nlog", 0, 0, 0, 0).WriteLine().has_value());
}

TEST(KnownFile, LinesThatDoNotConvertAreRefused) {
    // Two-digit years are read in the 2000s: 09 becomes 2009.
    const auto older =
        TKnownFile::CreateFromLine("C:\\logs\\ex0905.log*09-5-31 14:3:7*12*09-5-1*09-5-3 9:0:0");
    ASSERT_TRUE(older.has_value()) << "two-digit years of older files";
    EXPECT_EQ(older->FileDate, At(2009, 5, 31, 14, 3, 7));
    // Refused: an empty line, no fields, four fields, a size with trailing letters, month 13, an
    // empty name, hour 25, and a twenty-digit size beyond the 64-bit range.
    for (const char* line :
         {"", "just a name", "/a*2009-5-31*12*2009-5-1", "/a*2009-5-31*12x*2009-5-1*2009-5-3",
          "/a*2009-13-31*12*2009-5-1*2009-5-3", "*2009-5-31*12*2009-5-1*2009-5-3",
          "/a*2009-5-31*12*2009-5-1*2009-5-3 25:0:0", "/a*2009-5-31*99999999999999999999*2009-5-1*2009-5-3"})
        EXPECT_FALSE(TKnownFile::CreateFromLine(line).has_value()) << line;
}

class KnownFilesTest : public ::testing::Test {
protected:
    std::string Path() const { return folder_.Folder() + "KnownFiles.dat"; }
    // Written 4 May 2024 at 06:00, hits from 1 May 00:00:01 to 3 May 23:59:59, and size 1000
    // unless given.
    static TKnownFile MayLog(const std::string& name, std::int64_t size = 1000) {
        return TKnownFile(name, At(2024, 5, 4, 6), size, At(2024, 5, 1, 0, 0, 1), At(2024, 5, 3, 23, 59, 59));
    }

    TTempFolder folder_;
};

TEST_F(KnownFilesTest, GarbageLinesAreSkippedAndTheRestKept) {
    const std::string good1 = *MayLog("/logs/a.log").WriteLine();
    const std::string good2 = *MayLog("/logs/b.log").WriteLine();
    // Between the good lines are control bytes with embedded nulls, kept by the "s" literal, a
    // line of 300 '*', and a last line cut short; all are skipped without a prompt.
    WriteFile(Path(), good1 + "\r\n\x01\xff\xfe garbage \x00\x00*1*2\r\n"s + std::string(300, '*') + "\n" +
                          good2 + "\r\n/logs/cut.log*2024-5-4 6:0:0*10");
    RecordingPrompter prompter;
    TKnownFiles files(Path(), prompter);
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.Records()[0]->Name, "/logs/a.log");
    EXPECT_EQ(files.Records()[1]->Name, "/logs/b.log");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(KnownFilesTest, AMissingFileIsAnEmptyListAndAnUnreadableOneIsNamed) {
    {
        RecordingPrompter prompter;
        EXPECT_EQ(TKnownFiles(Path(), prompter).Count(), 0);
        EXPECT_TRUE(prompter.messages.empty());
    }
    const auto folder = [](const std::string& path) { std::filesystem::create_directory(path); };
    const auto tooLarge = [](const std::string& path) { // sparse: no disk is used
        WriteFile(path, *MayLog("/logs/a.log").WriteLine() + "\r\n");
        // 256 MiB plus one byte, just over the size limit.
        std::filesystem::resize_file(path, (std::uintmax_t{256} << 20) + 1);
    };
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"a folder", folder}, {"larger than the size limit", tooLarge}};
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(Path());
        make(Path());
        RecordingPrompter prompter;
        EXPECT_EQ(TKnownFiles(Path(), prompter).Count(), 0);
        // Exactly one message, and it names the path.
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_NE(prompter.messages[0].find(Path()), std::string::npos) << prompter.messages[0];
    }
}

TEST_F(KnownFilesTest, ChangedRecordsMoveToTheEndAndEqualOnesStay) {
    {
        TKnownFiles files(Path());
        for (const char* name : {"/logs/a.log", "/logs/b.log", "/logs/c.log"})
            files.Add(MayLog(name));
        files.Save();
    }
    TKnownFiles files(Path());
    files.Add(MayLog("/logs/a.log"));       // equal
    files.Add(MayLog("/logs/b.log", 2000)); // grew
    files.Save();
    // The equal record keeps its place and the grown one moves behind c.
    EXPECT_EQ(ReadFile(Path()), *MayLog("/logs/a.log").WriteLine() + "\r\n" +
                                    *MayLog("/logs/c.log").WriteLine() + "\r\n" +
                                    *MayLog("/logs/b.log", 2000).WriteLine() + "\r\n");
}

TEST_F(KnownFilesTest, NamesThatDifferOnlyInLetterCaseAreTwoFiles) {
    TKnownFiles files(Path());
    files.Add(MayLog("/logs/a.log", 1000));
    files.Add(MayLog("/logs/A.log", 3000));
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.Find("/logs/a.log")->Size, 1000);
    EXPECT_EQ(files.Find("/logs/A.log")->Size, 3000);
    EXPECT_EQ(files.Find("/logs/A.LOG"), nullptr);
    const TDateTime written = At(2024, 5, 4, 6);
    EXPECT_FALSE(files.ShouldLoad("/logs/a.log", 1000, written, At(2024, 5, 5), At(2024, 5, 8)));
    // A.LOG is not a known name, so it must be loaded, while the unchanged a.log is skipped for a
    // range after its hits.
    EXPECT_TRUE(files.ShouldLoad("/logs/A.LOG", 1000, written, At(2024, 5, 5), At(2024, 5, 8)));
    files.Save();
    EXPECT_EQ(TKnownFiles(Path()).Count(), 2);
}

TEST_F(KnownFilesTest, SkipsOnlyUnchangedFilesWhoseHitsLieOutsideTheRange) {
    TKnownFiles files(Path());
    files.Add(MayLog("/logs/may.log")); // hits 1 to 3 May, written 4 May 6:00
    // 400 ms past the stored 06:00 still counts as unchanged, while 06:00:01 counts as written
    // again, so only whole seconds matter.
    const TDateTime written = At(2024, 5, 4, 6, 0, 0, 400);
    // Boundaries count as overlap: a range that starts on the last hit's second, or ends on the
    // first hit's second, loads. A file date of 0, known only from the cache, counts as unchanged.
    const struct {
        const char* what;
        std::string name;
        std::int64_t size;
        TDateTime fileDate;
        TDateTime start;
        TDateTime end;
        bool load;
    } cases[] = {
        {"range after the hits", "/logs/may.log", 1000, written, At(2024, 5, 5), At(2024, 5, 8), false},
        {"range before the hits", "/logs/may.log", 1000, written, At(2024, 4, 1), At(2024, 4, 30), false},
        {"grown", "/logs/may.log", 1001, written, At(2024, 5, 5), At(2024, 5, 8), true},
        {"written again", "/logs/may.log", 1000, At(2024, 5, 4, 6, 0, 1), At(2024, 5, 5), At(2024, 5, 8),
         true},
        {"known from the cache only", "/logs/may.log", 1000, 0, At(2024, 5, 5), At(2024, 5, 8), false},
        {"unknown file", "/logs/june.log", 1000, written, At(2024, 5, 5), At(2024, 5, 8), true},
        {"range overlaps", "/logs/may.log", 1000, written, At(2024, 5, 3), At(2024, 5, 4), true},
        {"hits end at the range start", "/logs/may.log", 1000, written, At(2024, 5, 3, 23, 59, 59),
         At(2024, 5, 8), true},
        {"hits begin at the range end", "/logs/may.log", 1000, written, At(2024, 4, 1),
         At(2024, 5, 1, 0, 0, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.ShouldLoad(c.name, c.size, c.fileDate, c.start, c.end), c.load) << c.what;
}

TEST_F(KnownFilesTest, AFailedSaveRaises) {
    // The folder "missing" does not exist, so Save cannot write the file and throws.
    TKnownFiles files(folder_.Folder() + "missing/KnownFiles.dat");
    files.Add(MayLog("/logs/a.log"));
    EXPECT_THROW(files.Save(), std::runtime_error);
}

} // namespace
} // namespace qfo
