/*
 * Checks TFileReader, which reads a list of files into ring blocks of TSingleBuffer::Capacity
 * bytes ending at line ends. The files may be plain, gzip, zip, tar or tar.gz, and UTF-8 or
 * UTF-16. Blocks are flagged for a new file, a new archive part, a file's end, an overlong line, a
 * failed read and damage. Drain pulls every block into a TSeen until the reader gives null, and
 * ReadAll runs a reader over written files and keeps GetErrors. Tests compare the joined data,
 * flag sequences, names, prefixes and error text, and check that the reader's temp folder is left
 * empty.
 */
#include "loading/reading/FileReader.h"

#include "loading/reading/Utf16Decoder.h"
#include "support/ArchiveFixtures.h"
#include "support/GzipFixtures.h"
#include "support/NonRegularFiles.h"
#include "support/StateWait.h"
#include "support/TempFolder.h"
#include "support/Utf16Text.h"

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace qfo {
namespace {

using test::TFixtureFormat;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

constexpr std::size_t BlockSize = TSingleBuffer::Capacity;

// What the loader sees of one block; Flags spells NewFile, NewPart, EndOfFile, LineTooLong, ReadFailed and
// Damaged as F, P, E, L, X and D.
struct TSeen {
    std::string Flags;
    std::string FileName;
    std::string PartName;
    std::string NamePrefix;
    std::string LocationPrefix;
    std::string Data;
    bool MayHoldDirectives = true;
};

// Copies each block's fields and Length bytes of its data before asking for the next; the letters
// come in a fixed order, so "FPE" is one block that starts the file and its first part and ends
// the file.
std::vector<TSeen> Drain(TFileReader& reader) {
    std::vector<TSeen> seen;
    while (const TSingleBuffer* buffer = reader.AcquireFilledBuffer()) {
        std::string flags;
        for (const auto& [set, letter] :
             {std::pair{buffer->NewFile, 'F'}, std::pair{buffer->NewPart, 'P'},
              std::pair{buffer->EndOfFile, 'E'}, std::pair{buffer->LineTooLong, 'L'},
              std::pair{buffer->ReadFailed, 'X'}, std::pair{buffer->Damaged, 'D'}}) {
            if (set) {
                flags += letter;
            }
        }
        seen.push_back({flags, buffer->FileName, buffer->PartName, buffer->NamePrefix, buffer->LocationPrefix,
                        std::string(buffer->Data.get(), buffer->Length), buffer->MayHoldDirectives});
    }
    return seen;
}

std::vector<std::string> FlagsOf(const std::vector<TSeen>& seen) {
    std::vector<std::string> flags;
    for (const TSeen& block : seen) {
        flags.push_back(block.Flags);
    }
    return flags;
}

std::string DataOf(const std::vector<TSeen>& seen) {
    std::string data;
    for (const TSeen& block : seen) {
        data += block.Data;
    }
    return data;
}

// Log lines of varied length with a few non-ASCII characters, size bytes in all.
std::string LogLines(std::size_t size, int seed = 0) {
    // Lines repeat until the text reaches size. The text is then cut to size - 1 bytes and a break
    // added, so it is exactly size bytes and ends with "\n", though its last line may be
    // shortened. The path grows by i*7%90 characters, and seed shifts the third address number so
    // texts differ.
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "10.1." + std::to_string((i + seed) % 256) +
                ".7 - caf\xc3\xa9 [02/Mar/2024:10:00:00 +0000] \"GET /" +
                std::string(static_cast<std::size_t>(i * 7 % 90), 'p') + " HTTP/1.1\" 200 " +
                std::to_string(i) + "\n";
    }
    text.resize(size - 1);
    return text + "\n";
}

class FileReaderTest : public ::testing::Test {
protected:
    // A fresh empty temp folder for each test lets TempFolderIsEmpty show that the reader left
    // nothing behind.
    void SetUp() override { std::filesystem::create_directory(temp_); }

    // Runs a reader over the files (each with the location prefix "site") and returns what it handed over.
    std::vector<TSeen> ReadAll(const std::vector<std::string>& files) {
        std::vector<TFileToRead> list;
        for (const std::string& file : files) {
            list.push_back({file, "site"});
        }
        // temp_ is the folder the reader names its part files in.
        TFileReader reader(list, temp_);
        std::vector<TSeen> seen = Drain(reader);
        errors_ = reader.GetErrors();
        return seen;
    }
    std::string Write(const std::string& name, std::string_view bytes) {
        test::WriteFile(folder_ / name, bytes);
        return folder_ / name;
    }
    bool TempFolderIsEmpty() const { return std::filesystem::is_empty(temp_); }

    test::TTempFolder folder_;
    // Built from folder_, so it must stay declared after it.
    const std::filesystem::path temp_ = folder_.Path() / "tmp";
    std::string errors_;
};

// exact is (BlockSize - 6) + 1 + 4 = BlockSize - 1 bytes, so it fits one block and comes out whole
// with its unterminated "bbbb". The empty file still yields one FPE block with no data. longer is
// cut at its last line end in the first block, and the second block carries the rest, unterminated
// last line included.
TEST_F(FileReaderTest, PlainFilesAreCutAtLineEnds) {
    const std::string exact = std::string(BlockSize - 6, 'a') + "\nbbbb"; // no break at the end
    const std::string longer = LogLines(BlockSize + 500000) + "last line without break";
    const std::string empty = Write("empty.log", "");
    const std::vector<TSeen> seen =
        ReadAll({empty, Write("exact.log", exact), Write("site7_longer.log", longer)});
    EXPECT_THAT(FlagsOf(seen), ElementsAre("FPE", "FPE", "FP", "E"));
    EXPECT_EQ(seen[0].Data, "");
    EXPECT_EQ(seen[0].FileName, empty);
    EXPECT_EQ(seen[0].PartName, empty);
    EXPECT_EQ(seen[0].LocationPrefix, "site");
    EXPECT_EQ(seen[1].Data, exact);
    EXPECT_EQ(seen[2].Data.back(), '\n');
    // site7 is taken from the name site7_longer.log.
    EXPECT_EQ(seen[2].NamePrefix, "site7");
    EXPECT_EQ(seen[2].Data + seen[3].Data, longer);
    EXPECT_EQ(errors_, "");
}

// The loader looks for directives only in blocks the reader marks, so a line beginning with "#" anywhere in a
// block must mark it; a "#" inside a line must not.
TEST_F(FileReaderTest, BlocksSayWhetherALineMayBeADirective) {
    // A "#" right after a line break counts whether the break is "\n", a lone "\r" or "\r\n" and
    // an empty line; a "#" inside a path or quoted text does not.
    const struct {
        const char* Text;
        bool Marked;
    } cases[] = {
        {"#Fields: date time\n2024-03-02 10:00:00\n", true},
        {"a line\r#Date: 2024-03-02\n", true},
        {"a line\r\n\n#Software: x\n", true},
        {"GET /page#part \"agent (+http://example.org/help#07)\"\n", false},
        {"no directive at all\n", false},
    };
    for (const auto& [text, marked] : cases) {
        const std::vector<TSeen> seen = ReadAll({Write("directives.log", text)});
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].MayHoldDirectives, marked) << text;
    }
}

// Gzip files start with "F" and no P, while plain files and archive entries start with "FP". Every
// block between the first and the last has no flags and ends in a line break, and each block
// carries the container's path as its name.
TEST_F(FileReaderTest, TheSameLogReadsAlikeFromEveryContainerAndEncoding) {
    const std::string text = LogLines(2 * BlockSize + 12345);
    const std::string head = text.substr(0, 3000000); // members and entries end inside a line
    const std::string tail = text.substr(head.size());
    const std::string bom16 = test::Utf16(text, true, true);
    struct TCase {
        std::string File;
        std::string FirstFlags;
        std::string LastFlags;
    };
    const auto archive = [&](const std::string& name, TFixtureFormat format, std::string data) {
        test::WriteArchive(folder_ / name, format, {{"logs/access.log", std::move(data)}});
        return folder_ / name;
    };
    // The be-bom.gz case cuts bom16 at byte 1,000,001, an odd offset, so the first member ends
    // inside a two-byte UTF-16 unit and the text must still come out whole.
    const std::vector<TCase> cases = {
        {Write("plain.log", text), "FP", "E"},
        {Write("members.gz", test::GzipMember(head) + test::GzipMember(tail)), "F", "E"},
        {archive("one.zip", TFixtureFormat::Zip, text), "FP", "E"},
        {archive("one.TAR", TFixtureFormat::Tar, text), "FP", "E"},
        {archive("packed.tar", TFixtureFormat::TarGz, text), "FP", "E"},
        {archive("packed.Tar.Gz", TFixtureFormat::TarGz, text), "FP", "E"},
        {archive("packed.tgz", TFixtureFormat::TarGz, text), "FP", "E"},
        {Write("le.log", test::Utf16(text, false, false)), "FP", "E"},
        {Write("le-bom.log", test::Utf16(text, false, true)), "FP", "E"},
        {Write("be.log", test::Utf16(text, true, false)), "FP", "E"},
        {Write("be-bom.gz",
               test::GzipMember(bom16.substr(0, 1000001)) + test::GzipMember(bom16.substr(1000001))),
         "F", "E"},
        {archive("utf16.zip", TFixtureFormat::Zip, test::Utf16(text, false, true)), "FP", "E"},
    };
    for (const TCase& test : cases) {
        const std::vector<TSeen> seen = ReadAll({test.File});
        ASSERT_GE(seen.size(), 2u) << test.File;
        EXPECT_EQ(DataOf(seen), text) << test.File;
        EXPECT_EQ(seen.front().Flags, test.FirstFlags) << test.File;
        EXPECT_EQ(seen.back().Flags, test.LastFlags) << test.File;
        for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
            EXPECT_EQ(seen[i].Flags, "") << test.File << ", block " << i;
        }
        for (const TSeen& block : seen) {
            EXPECT_TRUE(block.Data.empty() || block.Data.back() == '\n') << test.File;
            EXPECT_EQ(block.FileName, test.File);
        }
        EXPECT_EQ(errors_, "") << test.File;
    }
    // Although gzip, zip and tar files were read, none of them left a file in the temp folder.
    EXPECT_TRUE(TempFolderIsEmpty());
}

// The zip holds a log over one block long, a folder, a name climbing out of the folder, a link to
// an outside file and a name with backslashes. The folder and the link give no blocks. Each
// regular entry starts a part, and the last block is empty with only E.
TEST_F(FileReaderTest, ArchiveEntriesEachBeginAPartAndNothingIsWrittenToDisk) {
    const std::string first = LogLines(BlockSize + 1000, 1);
    const std::string zip = folder_ / "logs.zip";
    test::WriteArchive(zip, TFixtureFormat::Zip,
                       {{"site1_a.log", first},
                        {"dir/", "", AE_IFDIR},
                        {"../../b.log", "b line\n"},
                        {"link.log", "", AE_IFLNK, "/etc/passwd"},
                        {"..\\deeper\\site2_c.log", "c line\n"}});
    // Counts every file under the test folder, temp folder included, to show that reading wrote
    // nothing.
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(folder_.Path()), {});
    const std::vector<TSeen> seen = ReadAll({zip});
    EXPECT_THAT(FlagsOf(seen), ElementsAre("FP", "", "P", "P", "E"));
    EXPECT_EQ(seen[0].Data + seen[1].Data, first);
    EXPECT_EQ(seen[2].Data, "b line\n");
    EXPECT_EQ(seen[3].Data, "c line\n");
    EXPECT_EQ(seen[4].Data, "");
    const std::string temp = temp_.string();
    // Part names are the temp folder, the entry's base name with any "/" or "\" path dropped, a
    // dash, digits and ".tmp".
    EXPECT_THAT(seen[0].PartName, MatchesRegex(temp + "/site1_a\\.log-[0-9]+\\.tmp"));
    EXPECT_THAT(seen[2].PartName, MatchesRegex(temp + "/b\\.log-[0-9]+\\.tmp"));
    EXPECT_THAT(seen[3].PartName, MatchesRegex(temp + "/site2_c\\.log-[0-9]+\\.tmp"));
    const std::vector<std::string> prefixes = {seen[0].NamePrefix, seen[2].NamePrefix, seen[3].NamePrefix};
    // site1_a.log and site2_c.log give site1 and site2, while b.log gives an empty prefix.
    EXPECT_THAT(prefixes, ElementsAre("site1", "", "site2"));
    for (const TSeen& block : seen) {
        EXPECT_EQ(block.FileName, zip);
        EXPECT_EQ(block.LocationPrefix, "site");
    }
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(folder_.Path()), {}), before);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "b.log"));
    EXPECT_TRUE(TempFolderIsEmpty());
}

// An archive holding only a folder and a link still yields one FPE block with no data and no
// error.
TEST_F(FileReaderTest, AnArchiveWithoutLogsGivesOneEmptyBlock) {
    const std::string tar = folder_ / "nothing.tar";
    test::WriteArchive(tar, TFixtureFormat::Tar, {{"dir/", "", AE_IFDIR}, {"link", "", AE_IFLNK, "x"}});
    const std::vector<TSeen> seen = ReadAll({tar});
    EXPECT_THAT(FlagsOf(seen), ElementsAre("FPE"));
    EXPECT_EQ(errors_, "");
}

// The long line's first BlockSize bytes come as one L block, and the rest of it up to its "\r\n"
// is dropped; reading resumes with "next line". When the long line opens a file, its block carries
// F, P and L together.
TEST_F(FileReaderTest, ALineLongerThanABlockIsHandedOverFlaggedAndReadingGoesOn) {
    const std::string longLine(BlockSize + 700000, 'x');
    const std::vector<TSeen> seen = ReadAll({Write("long.log", "a line\n" + longLine + "\r\nnext line\n"),
                                             Write("first.log", longLine + "\nnext line\n")});
    EXPECT_THAT(FlagsOf(seen), ElementsAre("FP", "L", "E", "FPL", "E"));
    EXPECT_EQ(seen[0].Data, "a line\n");
    EXPECT_EQ(seen[1].Data, longLine.substr(0, BlockSize));
    EXPECT_EQ(seen[2].Data, "next line\n");
    EXPECT_EQ(seen[3].Data, longLine.substr(0, BlockSize));
    EXPECT_EQ(seen[4].Data, "next line\n");
    EXPECT_EQ(errors_, "");
}

TEST_F(FileReaderTest, FilesThatCannotBeReadAreReportedAndTheOthersRead) {
    const std::string text = LogLines(BlockSize + 300000, 5);
    std::filesystem::create_directory(folder_ / "folder.log");

    const std::string good1 = Write("good1.log", text);
    const std::string good2 = Write("good2.log", "last\n");
    const std::vector<std::pair<std::string, std::string>> bad = {
        {folder_ / "missing.log", "Cannot open file: No such file or directory"},
        {folder_ / "folder.log", "Cannot open file: Is a directory"},
        {Write("text.gz", "this is no gzip data\n"), "Invalid gzip data"},
        {Write("noise.zip", "this is no zip archive\n"), ""},
    };
    std::vector<std::string> files = {good1};
    for (const auto& [file, message] : bad) {
        files.push_back(file);
    }
    files.push_back(good2);

    const std::vector<TSeen> seen = ReadAll(files);

    // Every file yields blocks that begin with NewFile and end with EndOfFile or, when it failed, ReadFailed.
    std::vector<std::string> failed;
    std::string good1Data;
    std::string current;
    // Tracks the file in progress: an F must follow an E or X of the file before it, and each
    // block must carry that file's name.
    for (const TSeen& block : seen) {
        if (block.Flags.find('F') != std::string::npos) {
            EXPECT_EQ(current, "") << "the previous file did not end";
            current = block.FileName;
        }
        EXPECT_EQ(block.FileName, current);
        if (block.FileName == good1) {
            good1Data += block.Data;
        }
        if (block.Flags.find('X') != std::string::npos) {
            EXPECT_EQ(block.Data, "");
            failed.push_back(block.FileName);
        }
        if (block.Flags.find_first_of("EX") != std::string::npos) {
            current.clear();
        }
    }
    EXPECT_EQ(current, "");
    EXPECT_EQ(good1Data, text);
    EXPECT_EQ(seen.back().FileName, good2);
    EXPECT_EQ(seen.back().Data, "last\n");

    std::vector<std::string> expectedFailed;
    // Error lines follow this header, are separated by "\r" and come in the order of the files.
    std::string expectedHead = "Error(s) occured while reading log files:\r\r";
    ASSERT_TRUE(errors_.starts_with(expectedHead)) << errors_;
    std::vector<std::string> lines;
    std::stringstream errors(errors_.substr(expectedHead.size()));
    for (std::string line; std::getline(errors, line, '\r');) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), bad.size()) << errors_;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const auto& [file, message] = bad[i];
        expectedFailed.push_back(file);
        EXPECT_TRUE(lines[i].ends_with(" (" + file + ")")) << lines[i];
        if (!message.empty()) {
            EXPECT_EQ(lines[i], message + " (" + file + ")");
        }
    }
    // The failed files are exactly the four bad ones, in order, each with one X block that has no
    // data.
    EXPECT_EQ(failed, expectedFailed);
    EXPECT_TRUE(TempFolderIsEmpty());
}

// Damage inside a file is reported with the file and, in an archive, the entry; the lines read before it
// are handed over, a line the damage cut is not, and reading goes on where the format allows.
TEST_F(FileReaderTest, DamagedFilesKeepWhatCouldBeReadAndNameTheEntry) {
    // b, larger than one block, is the one the damage hits; a and c stay whole around it.
    const std::string a = LogLines(300000, 1);
    const std::string b = LogLines(BlockSize + 400000, 2);
    const std::string c = LogLines(5000, 3);
    const std::string gzipB = test::GzipMember(b);
    std::string badCrcB = gzipB;
    // The gzip trailer holds the CRC-32 and then the 4-byte size, so size - 8 is the first CRC
    // byte, and flipping one bit there spoils only the CRC.
    badCrcB[badCrcB.size() - 8] ^= 1;
    const auto archive = [&](TFixtureFormat format, const std::vector<test::TFixtureEntry>& entries) {
        test::WriteArchive(folder_ / "fixture.arc", format, entries);
        return test::ReadFile(folder_ / "fixture.arc");
    };
    const std::string tar = archive(TFixtureFormat::Tar, {{"a.log", a}, {"logs/b.log", b}, {"c.log", c}});
    std::string badHeader = tar;
    badHeader[badHeader.find("logs/b.log") + 148] ^= 0x11; // the header's checksum
    const std::string zip = archive(TFixtureFormat::Zip, {{"a.log", a}, {"b.log", b}, {"c.log", c}});
    std::string badZipData = zip;
    // 400 bytes past the first "b.log", which names the entry in its header, lies in that entry's
    // data; 100 bytes there are flipped with 0x5a.
    const std::size_t bData = badZipData.find("b.log") + 400;
    for (std::size_t i = bData; i < bData + 100; ++i) {
        badZipData[i] = static_cast<char>(badZipData[i] ^ 0x5a);
    }

    struct TCase {
        const char* Name;
        std::string File;
        std::string Bytes;
        std::string FullData; // what the file would give undamaged
        std::string MinData;  // what must be handed over
        std::string Error;    // a regular expression; "FILE" stands for the file's name
    };
    // MinData is what must come out. For both tar cases and for the cut or badly checked gzip it
    // is a. For the gap case it is a + b, since the bytes between members are passed over. For the
    // damaged zip member it is a + c, since later entries are still read. For the cut zip it is
    // nothing.
    const std::vector<TCase> cases = {
        {"gzip cut in its second member", "cut.gz", test::GzipMember(a) + gzipB.substr(0, gzipB.size() / 2),
         a + b, a, "Unexpected end of gzip data \\(FILE\\)"},
        {"gzip member with a bad CRC", "crc.gz", test::GzipMember(a) + badCrcB, a + b, a,
         "Gzip data CRC error \\(FILE\\)"},
        {"bytes between gzip members", "gap.gz", test::GzipMember(a) + "not gzip\n" + test::GzipMember(b),
         a + b, a + b, "Bytes that are not gzip data were passed over \\(FILE\\)"},
        {"tar with a damaged header", "header.tar", badHeader, a, a,
         "Damaged tar archive \\(FILE, after entry a\\.log\\)"},
        {"tar cut inside a member", "cut.tar", tar.substr(0, 512 + a.size() + 512 + 512 + b.size() / 2),
         a + b, a, ".+ \\(FILE, entry b\\.log\\)"},
        {"zip with a damaged member", "member.zip", badZipData, a + b + c, a + c,
         ".+ \\(FILE, entry b\\.log\\)"},
        {"zip cut inside a member", "cut.zip", zip.substr(0, zip.size() / 2), a + b + c, "",
         ".+ \\(FILE(, (after )?entry [ab]\\.log)?\\)"},
    };
    // Each case is followed by next.log to show that reading goes on after the damage.
    for (const TCase& test : cases) {
        const std::string file = Write(test.File, test.Bytes);
        const std::string next = Write("next.log", "next\n");
        const std::vector<TSeen> seen = ReadAll({file, next});
        ASSERT_GE(seen.size(), 2u) << test.Name;
        // The damaged file's last block ends with D, and next.log then comes as one whole FPE
        // block.
        EXPECT_EQ(seen[seen.size() - 2].Flags.find_first_of("ED") != std::string::npos, true) << test.Name;
        EXPECT_EQ(seen[seen.size() - 2].Flags.back(), 'D') << test.Name;
        EXPECT_EQ(seen.back().Flags, "FPE") << test.Name;
        EXPECT_EQ(seen.back().Data, "next\n") << test.Name;
        std::string data;
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
            EXPECT_EQ(seen[i].Flags.find('X'), std::string::npos) << test.Name;
            EXPECT_TRUE(seen[i].Data.empty() || seen[i].Data.back() == '\n') << test.Name << ", block " << i;
            data += seen[i].Data;
        }
        // The lines handed over are those of the undamaged file, in order, with some missing.
        std::size_t at = 0;
        // Each line handed over is looked for in FullData from where the previous one was found,
        // so the lines must be the file's own and in order, though some may be missing.
        for (std::size_t line = 0; line < data.size();) {
            const std::size_t end = data.find('\n', line) + 1;
            at = test.FullData.find(std::string_view(data).substr(line, end - line), at);
            ASSERT_NE(at, std::string::npos) << test.Name << ": a line that is not the file's";
            line = end;
        }
        // Only the first half of MinData must sit at the very start of the data, while the size
        // check asks for at least MinData's whole length.
        EXPECT_TRUE(test.MinData.empty() || data.find(test.MinData.substr(0, test.MinData.size() / 2)) == 0)
            << test.Name;
        EXPECT_GE(data.size(), test.MinData.size()) << test.Name;
        std::string pattern = test.Error;
        // "FILE" in the pattern is replaced by the file's path.
        pattern.replace(pattern.find("FILE"), 4, file);
        EXPECT_THAT(errors_, MatchesRegex("Error\\(s\\) occured while reading log files:\r\r" + pattern))
            << test.Name;
    }
    EXPECT_TRUE(TempFolderIsEmpty());
}

// A log cut while it is read (rotated by truncation) is damaged: the reader says so with the file's name,
// hands over the whole lines it read and none that the cut ran through, and goes on with the next file.
TEST_F(FileReaderTest, AFileCutWhileItIsReadIsReportedAndKeepsItsWholeLines) {
    // More blocks than the ring holds: while the first block is held here, the reader is at most the ring's
    // blocks into the file, so a cut near the start falls behind it and one near the end ahead of it.
    const std::string text = LogLines(12 * BlockSize + 12345, 4);
    // The gzip case cuts the compressed bytes, so the reader finds the damage while it
    // decompresses.
    const std::string gzip = test::GzipMember(text);
    struct TCase {
        const char* Name;
        const char* File;
        const std::string& Bytes;
        double CutAt;    // of the file's size
        bool AllUpToCut; // a plain file cut ahead of the reader gives every whole line before the cut
    };
    const std::vector<TCase> cases = {
        {"plain, cut behind the reader", "behind.log", text, 0.02, false},
        {"plain, cut ahead of the reader", "ahead.log", text, 0.96, true},
        {"gzip, cut behind the reader", "behind.log.gz", gzip, 0.02, false},
        {"gzip, cut ahead of the reader", "ahead.log.gz", gzip, 0.96, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string file = Write(test.File, test.Bytes);
        const std::string next = Write("next.log", "next\n");
        TFileReader reader({{file, "site"}, {next, "site"}}, temp_);
        // The first block is taken before the cut, so the reader has already read ahead of it.
        const TSingleBuffer* first = reader.AcquireFilledBuffer();
        ASSERT_NE(first, nullptr);
        std::string data(first->Data.get(), first->Length);
        // The cut falls at CutAt of the file's bytes; for example, 0.02 of the plain text, about
        // 12.24 blocks, lands about a quarter of a block in.
        const auto cut = static_cast<std::uintmax_t>(static_cast<double>(test.Bytes.size()) * test.CutAt);
        std::filesystem::resize_file(file, cut);
        const std::vector<TSeen> rest = Drain(reader);

        ASSERT_GE(rest.size(), 2u);
        // The cut file's last block may also be its first, so F and P are optional; it ends with E
        // and then D.
        EXPECT_THAT(rest[rest.size() - 2].Flags, MatchesRegex("F?P?ED"));
        EXPECT_EQ(rest.back().Flags, "FPE");
        EXPECT_EQ(rest.back().Data, "next\n");
        for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
            data += rest[i].Data;
        }
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(data.back(), '\n');
        EXPECT_TRUE(text.starts_with(data)) << "not the file's lines";
        // The first block was filled before the cut, so the data is at least nearly one block
        // long.
        EXPECT_GE(data.size(), BlockSize - 1000);
        if (test.AllUpToCut) {
            // For a plain file cut ahead of the reader, the data ends at the last line break
            // before the cut, so a line the cut ran through is dropped whole.
            EXPECT_EQ(data.size(), text.rfind('\n', cut - 1) + 1);
        }
        EXPECT_EQ(reader.GetErrors(), "Error(s) occured while reading log files:\r\r"
                                      "Cannot read file: The file became shorter while it was read (" +
                                          file + ")");
    }
    EXPECT_TRUE(TempFolderIsEmpty());
}

// Bytes that make no text are no reading error: they are handed over as lines, and the loader tells that
// they are of no known format.
TEST_F(FileReaderTest, BytesOfNoTextAreHandedOverAsTheyAre) {
    // 300,000 bytes from i * 7919 % 251 follow a fixed 20-byte head; that head is built with an
    // explicit length because it holds zero bytes.
    std::string noise(300000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>(i * 7919 % 251);
    }
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + noise;
    const std::string zeros(5000, '\0');
    const std::string a = LogLines(3000, 1);
    test::WriteArchive(folder_ / "image.tgz", TFixtureFormat::TarGz,
                       {{"a.log", a}, {"image.png", image}, {"zeros.log", zeros}});
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<std::string> Flags;
        std::string Data;
    };
    // Gzip again gives F without P, and the tar.gz gives one P per member.
    const std::vector<TCase> cases = {
        {"an image", Write("image.log", image), {"FPE"}, image},
        {"zero bytes", Write("zeros.log", zeros), {"FPE"}, zeros},
        {"zero bytes, gzipped", Write("zeros.log.gz", test::GzipMember(zeros)), {"FE"}, zeros},
        {"archive members", folder_ / "image.tgz", {"FP", "P", "P", "E"}, a + image + zeros},
    };
    for (const TCase& test : cases) {
        const std::vector<TSeen> seen = ReadAll({test.File});
        EXPECT_EQ(FlagsOf(seen), test.Flags) << test.Name;
        // EXPECT_TRUE on the comparison keeps the binary data out of a failure message.
        EXPECT_TRUE(DataOf(seen) == test.Data) << test.Name;
        EXPECT_EQ(errors_, "") << test.Name;
    }
}

// FIFOs with log, gzip, zip and tar.gz names, a socket, /dev/null and /dev/zero are each refused
// with one FX block and "Not a regular file". FinishesWithin fails the test if the reading does
// not end within StateWaitLimit.
TEST_F(FileReaderTest, FifosSocketsAndDevicesAreRefusedAndNeverBlockTheNextFile) {
    test::TNonRegularFiles special;
    const std::vector<std::string> refused = {
        special.Fifo(folder_ / "pipe.log"),
        special.Fifo(folder_ / "pipe.gz"),
        special.Fifo(folder_ / "pipe.zip"),
        special.Fifo(folder_ / "pipe.tar.gz"),
        special.Socket(folder_ / "socket.log"),
        "/dev/null",
        "/dev/zero",
    };
    std::vector<std::string> files = refused;
    files.push_back(Write("good.log", "a line\n"));
    std::vector<TSeen> seen;
    ASSERT_TRUE(special.FinishesWithin(test::StateWaitLimit, [&] { seen = ReadAll(files); }))
        << "the reader waited on a FIFO";
    std::vector<std::string> expectedFlags(refused.size(), "FX");
    expectedFlags.push_back("FPE");
    EXPECT_EQ(FlagsOf(seen), expectedFlags);
    EXPECT_EQ(seen.back().Data, "a line\n");
    // The header ends with one "\r", and each message adds another before it, giving the same
    // "\r\r" before the first message as elsewhere.
    std::string expectedErrors = "Error(s) occured while reading log files:\r";
    for (const std::string& file : refused) {
        expectedErrors += "\rCannot open file: Not a regular file (" + file + ")";
    }
    EXPECT_EQ(errors_, expectedErrors);
}

// An empty list yields no block at all; a missing file yields only its FX block.
TEST_F(FileReaderTest, TheRingEndsWhenNothingIsLeftToRead) {
    EXPECT_TRUE(ReadAll({}).empty());
    const std::vector<TSeen> seen = ReadAll({folder_ / "missing.log"});
    EXPECT_THAT(FlagsOf(seen), ElementsAre("FX"));
}

TEST_F(FileReaderTest, TerminateStopsTheReaderAndAWaitingLoader) {
    // A first line longer than the bytes that decide the encoding, then a huge hole of zero bytes: one
    // endless line that takes long to pass over.
    const std::string firstLine =
        "a first line that is long enough to read" + std::string(LogSniffLength, '.') + "\n";
    const std::string path = Write("hole.log", firstLine);
    // Grows the file to 64 << 30 bytes, 64 GiB of zero bytes after the first line.
    std::filesystem::resize_file(path, std::uintmax_t{64} << 30);
    // This file gets an empty location prefix.
    TFileReader reader({{path, ""}}, temp_);
    std::vector<std::string> blocks;
    std::atomic<bool> firstTaken = false;
    std::thread loader([&] {
        while (const TSingleBuffer* buffer = reader.AcquireFilledBuffer()) {
            blocks.emplace_back(buffer->Data.get(), buffer->Length);
            firstTaken = true;
        }
    });
    // Terminate comes only once the loader has the first block, while the reader is in the zero
    // bytes.
    while (!firstTaken) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.Terminate();
    loader.join();
    // Only the first line came out, and Terminate left no error text.
    EXPECT_THAT(blocks, ElementsAre(firstLine));
    EXPECT_EQ(reader.GetErrors(), "");
}

} // namespace
} // namespace qfo
