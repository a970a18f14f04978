/*
 * Tests TArchiveReader on zip, tar and gzip-compressed tar fixtures that test helpers write into a
 * temporary folder. ReadEntries follows the reader's call order: NextEntry advances, then
 * EntryName, EntrySize and test::ReadAll work on the current member, and each member is gathered
 * into a TReadEntry that compares by value. The parameterized suite checks which members come back
 * and under which names, large members, and that cut, non-archive or missing files raise
 * std::runtime_error. A separate test flips bytes inside one member and checks how far reading
 * gets past the damage.
 */
#include "platform/ArchiveReader.h"

#include "support/ArchiveFixtures.h"
#include "support/MemorySource.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::TFixtureFormat;

// The defaulted == lets ElementsAre compare name, size and data of a member in one step.
struct TReadEntry {
    std::string Name;
    std::uint64_t Size;
    std::string Data;
    bool operator==(const TReadEntry&) const = default;
};

// Reads until NextEntry returns false; any exception from the reader leaves this function, which
// DamagedArchivesRaise depends on.
std::vector<TReadEntry> ReadEntries(const std::filesystem::path& path, TArchiveKind kind) {
    TArchiveReader archive(path, kind);
    std::vector<TReadEntry> entries;
    while (archive.NextEntry()) {
        entries.push_back({archive.EntryName(), archive.EntrySize(), test::ReadAll(archive)});
    }
    return entries;
}

class ArchiveReaderTest : public ::testing::TestWithParam<TFixtureFormat> {
protected:
    // TarGz maps to TArchiveKind::Tar as well, so gzip-compressed tar fixtures are read with the
    // plain tar kind.
    TArchiveKind Kind() const {
        return GetParam() == TFixtureFormat::Zip ? TArchiveKind::Zip : TArchiveKind::Tar;
    }
    // Each TEST_P builds a new fixture, so every format gets its own empty folder.
    test::TTempFolder folder_;
};

TEST_P(ArchiveReaderTest, ReadsOnlyRegularMembersUnderTheirBaseNames) {
    const std::string path = folder_ / "logs.arc";
    test::WriteArchive(path, GetParam(),
                       {{"logs/", "", AE_IFDIR},
                        {"logs/site_a.log", "line 1\nline 2\n"},
                        {"link.log", "", AE_IFLNK, "/etc/passwd"},
                        {"../../up.log", "up\n"},
                        {"dir\\win_b.log", "win\n"},
                        {"empty.log", ""}});
    // The directory and the symlink are left out, every name keeps only the text after its last
    // '/' or '\\' (so "../../up.log" becomes "up.log"), and an empty regular file is still listed
    // with size 0; 14 is the two 7-byte lines.
    EXPECT_THAT(ReadEntries(path, Kind()),
                ::testing::ElementsAre(TReadEntry{"site_a.log", 14, "line 1\nline 2\n"},
                                       TReadEntry{"up.log", 3, "up\n"}, TReadEntry{"win_b.log", 4, "win\n"},
                                       TReadEntry{"empty.log", 0, ""}));
}

TEST_P(ArchiveReaderTest, ReadsLargeMembersInPieces) {
    std::string big;
    // Grows the text to at least 3,000,000 bytes, so the member's data has to be read in pieces.
    for (int i = 0; big.size() < 3000000; ++i) {
        big += "line " + std::to_string(i) + "\n";
    }
    const std::string path = folder_ / "big.arc";
    // The small member after the big one checks that reading stops exactly at the big member's end
    // and finds the next header.
    test::WriteArchive(path, GetParam(), {{"big.log", big}, {"small.log", "x"}});
    EXPECT_THAT(ReadEntries(path, Kind()), ::testing::ElementsAre(TReadEntry{"big.log", big.size(), big},
                                                                  TReadEntry{"small.log", 1, "x"}));
}

TEST_P(ArchiveReaderTest, DamagedArchivesRaise) {
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7919 % 251); // compresses badly, so the cut hits member data
    }
    const std::string good = folder_ / "good.arc";
    test::WriteArchive(good, GetParam(), {{"a.log", data}, {"b.log", data}});
    const std::string whole = test::ReadFile(good);
    const std::string cut = folder_ / "cut.arc";
    // Keeps only the first half, so the archive ends inside member data and reading it must raise
    // instead of returning a short member.
    test::WriteFile(cut, whole.substr(0, whole.size() / 2));
    const std::string noise = folder_ / "noise.arc";
    test::WriteFile(noise, "this is not an archive at all\n");
    for (const std::string& path : {cut, noise}) {
        EXPECT_THROW(ReadEntries(path, Kind()), std::runtime_error) << path;
    }
    // A missing file raises in the constructor, before any NextEntry.
    EXPECT_THROW(TArchiveReader(folder_ / "missing.arc", Kind()), std::runtime_error);
}

// Reads every member it can, noting which ones raised; gives up after a few more than there are.
std::vector<std::string> ReadThroughDamage(const std::filesystem::path& path, TArchiveKind kind) {
    TArchiveReader archive(path, kind);
    std::vector<std::string> outcome;
    // The cap of 10 stops the loop if NextEntry keeps raising without moving on.
    while (outcome.size() < 10) {
        try {
            if (!archive.NextEntry()) {
                return outcome;
            }
        } catch (const std::runtime_error&) {
            // After a raised header the loop calls NextEntry again; in the tar case that next call
            // returns false, so only one "header raised" is recorded.
            outcome.push_back("header raised");
            continue;
        }
        try {
            outcome.push_back(archive.EntryName() + ": " + std::to_string(test::ReadAll(archive).size()));
        } catch (const std::runtime_error&) {
            // EntryName is still asked for after the read raised, so the member's name must stay
            // available.
            outcome.push_back(archive.EntryName() + " raised");
        }
    }
    return outcome;
}

TEST(ArchiveReaderDamageTest, MembersAfterDamagedDataAreReadAndADamagedHeaderEndsTheArchive) {
    test::TTempFolder folder;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i) {
        text += "line " + std::to_string(i * 7919 % 100003) + "\n";
    }
    const std::vector<test::TFixtureEntry> entries = {{"a.log", text}, {"b.log", text}, {"c.log", "c\n"}};
    // The outcome line for an intact a.log, which comes before the damage in both cases.
    const std::string whole = "a.log: " + std::to_string(text.size());
    struct TCase {
        const char* Name;
        TFixtureFormat Format;
        std::size_t Offset; // from the first "b.log" in the archive
        std::vector<std::string> Outcome;
    };
    // In zip, 400 bytes past the name lands in b.log's data, so b.log raises and c.log still reads
    // its 2 bytes "c\n"; in tar the name field starts the 512-byte header and the checksum field
    // sits at offset 148, so the damaged header ends the archive.
    const std::vector<TCase> cases = {
        {"zip member data", TFixtureFormat::Zip, 400, {whole, "b.log raised", "c.log: 2"}},
        {"tar header checksum", TFixtureFormat::Tar, 148, {whole, "header raised"}},
    };
    for (const TCase& c : cases) {
        const std::string path = folder / "damaged.arc";
        test::WriteArchive(path, c.Format, entries);
        std::string bytes = test::ReadFile(path);
        // Flips 8 bytes by XOR with 0x5a; find takes the first "b.log", which in zip is the local
        // header that comes before the central directory.
        for (std::size_t i = bytes.find("b.log") + c.Offset, end = i + 8; i < end; ++i) {
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        }
        test::WriteFile(path, bytes);
        EXPECT_EQ(
            ReadThroughDamage(path, c.Format == TFixtureFormat::Zip ? TArchiveKind::Zip : TArchiveKind::Tar),
            c.Outcome)
            << c.Name;
    }
}

// Only the suite above runs for all three formats; the damage test picks its own formats because
// its offsets depend on the layout.
INSTANTIATE_TEST_SUITE_P(Formats, ArchiveReaderTest,
                         ::testing::Values(TFixtureFormat::Zip, TFixtureFormat::Tar, TFixtureFormat::TarGz));

} // namespace
} // namespace qfo
