/*
 * Tests TResolvedDomainList, the cache of host names found for addresses, and its binary file.
 * Helpers build files byte by byte: a 44-byte header (the byte 30, the 30-character signature, a
 * zero byte, a double version and an int32 count), then entries made of address bytes, a counted
 * host name and a double date. Tests check the exact bytes written, sorting and merging on read,
 * recovery from damaged or old-version files with backups, the background writer and its lock, and
 * linking domain items to cache entries through AttachEntries. The global
 * ResolvedDomainsFileVersion holds the version last read or written as a whole number (1.1 gives
 * 110) and is reset before each test.
 */
#include "model/ResolvedDomainList.h"

#include "model/BinaryData.h"
#include "model/DomainItem.h"
#include "model/FileHelpers.h"
#include "support/AddressText.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace qfo {
namespace {

using test::Address;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The warning expected for any damaged file; each damaged case must produce it exactly once.
constexpr std::string_view Corrupted = "Resolved domains file is corrupted. Ignoring incomplete entries...";

struct TEntry {
    std::string address;
    std::string name;
    double date;
};

// The header is 1 + 30 + 1 signature bytes, 8 for the version and 4 for the count, 44 bytes in
// all.
std::string Header(double version, std::int32_t count) {
    TBinaryWriter file;
    file.WriteByte(30);
    file.WriteBytes("Quarry Fen Orbit Resolved IP  ");
    file.WriteByte(0);
    file.WriteDouble(version);
    file.WriteInt32(count);
    return file.Take();
}

// A file of the current version: 16-byte addresses.
std::string File(const std::vector<TEntry>& entries) {
    // Each entry is 16 address bytes, a 4-byte length with the name, and an 8-byte date; for
    // "one.example" that is 16 + 4 + 11 + 8 = 39 bytes, which the damaged-file cases rely on.
    TBinaryWriter file;
    file.WriteBytes(Header(1.1, static_cast<std::int32_t>(entries.size())));
    for (const TEntry& entry : entries) {
        const TIPAddress address = Address(entry.address);
        file.WriteBytes(std::string_view(reinterpret_cast<const char*>(address.Bytes.data()), 16));
        file.WriteCountedText(entry.name);
        file.WriteDouble(entry.date);
    }
    return file.Take();
}

// Renders each entry as address=name@date, with the date truncated to an int, in the cache's
// iteration order, so comparing rows checks both content and order.
std::vector<std::string> Rows(const TResolvedDomainList& cache) {
    std::vector<std::string> rows;
    for (const TResolvedDomainItem* entry : cache)
        rows.push_back(IPToStr(entry->Address) + "=" + entry->HostName() + "@" +
                       std::to_string(static_cast<int>(entry->ResolveDate())));
    return rows;
}

class ResolvedDomainCache : public ::testing::Test {
protected:
    // Resets the shared version global so that a value left by an earlier test cannot satisfy a
    // check.
    void SetUp() override { ResolvedDomainsFileVersion = 0; }
    // Waits for any background write before the fixture and its temporary folder are torn down.
    void TearDown() override { cache.WaitForSaving(); }

    test::RecordingPrompter prompter;
    test::TTempFolder folder;
    const std::string fileName = folder / "domains.dat";
    TResolvedDomainList cache;
};

// Entries are written sorted by address, IPv4 before IPv6 and in numeric order (9.x before 10.x).
// An address that was added but never resolved is written with an empty name and date 0. The
// version 1.1 fills bytes 32-39 as a little-endian double and the count 4 fills bytes 40-43.
TEST_F(ResolvedDomainCache, TheFileIsWrittenByteForByte) {
    cache.FindOrAdd(Address("2001:db8::1"))->SetHostName("six.example", 45000.5);
    cache.FindOrAdd(Address("10.0.0.1"))->SetHostName("ten.example", 45001.25);
    cache.FindOrAdd(Address("9.0.0.1"))->SetHostName(std::string(UnknownHostName), 45002);
    cache.FindOrAdd(Address("9.0.0.2"));
    // FindOrAdd on a known address returns the existing entry, so its name is kept.
    EXPECT_EQ(cache.FindOrAdd(Address("10.0.0.1"))->HostName(), "ten.example");
    cache.SaveToFile(fileName);
    cache.WaitForSaving();
    EXPECT_EQ(cache.TakeSaveError(), "");

    const std::string expected = File({{"9.0.0.1", "[ Unknown ]", 45002},
                                       {"9.0.0.2", "", 0},
                                       {"10.0.0.1", "ten.example", 45001.25},
                                       {"2001:db8::1", "six.example", 45000.5}});
    const std::string written = test::ReadFile(fileName);
    EXPECT_EQ(written, expected);
    ASSERT_GE(written.size(), 44u);
    EXPECT_EQ(written.substr(0, 32), std::string("\x1EQuarry Fen Orbit Resolved IP  \0", 32));
    EXPECT_EQ(written.substr(32, 8), std::string("\x9A\x99\x99\x99\x99\x99\xF1\x3F", 8)); // 1.1
    EXPECT_EQ(written.substr(40, 4), std::string("\x04\0\0\0", 4));
    EXPECT_EQ(ResolvedDomainsFileVersion, 110);

    TResolvedDomainList reread;
    reread.LoadFromFile(fileName, prompter);
    EXPECT_EQ(Rows(reread), Rows(cache));
    EXPECT_EQ(reread.SaveToBytes(), written);
    EXPECT_THAT(prompter.messages, IsEmpty());
}

TEST_F(ResolvedDomainCache, ReadingSortsMergesAndCleansEntries) {
    cache.FindOrAdd(Address("1.1.1.1"));
    test::WriteFile(fileName, File({{"10.0.0.2", "first", 1},
                                    {"10.0.0.1", "", 2},
                                    {"10.0.0.1", "", 3},
                                    {"10.0.0.1", "second", 4},
                                    {"10.0.0.1", "third", 5},
                                    {"10.0.0.2", "other", 6},
                                    {"10.0.0.3", "3.0.0.10.IN-ADDR.ARPA", 7},
                                    {"10.0.0.4", "Not-Delegated.example", 8}}));
    cache.LoadFromFile(fileName, prompter);
    EXPECT_THAT(Rows(cache), ElementsAre("10.0.0.1=second@2", "10.0.0.2=first@1", "10.0.0.3=[ Unknown ]@7",
                                         "10.0.0.4=[ Unknown ]@8"));
    EXPECT_EQ(ResolvedDomainsFileVersion, 110);
    EXPECT_THAT(prompter.messages, IsEmpty());
    // Found by address after reading.
    EXPECT_EQ(cache.FindOrAdd(Address("10.0.0.2"))->HostName(), "first");
    EXPECT_EQ(cache.Count(), 4);
}

// A file that does not exist clears the cache, leaves the version at 0 and shows no message.
TEST_F(ResolvedDomainCache, AMissingFileEmptiesTheCache) {
    cache.FindOrAdd(Address("1.1.1.1"));
    cache.LoadFromFile(folder / "none.dat", prompter);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(ResolvedDomainsFileVersion, 0);
    EXPECT_THAT(prompter.messages, IsEmpty());
}

// Each case keeps every entry read in full and stops at the first incomplete one with one warning.
// A count larger than the entries present, even 0x7FFFFFFF, is read as far as the data goes. A NaN
// version rejects the whole file, and a negative count gives an empty cache without a warning.
TEST_F(ResolvedDomainCache, DamagedFilesKeepTheCompleteEntriesAndWarn) {
    const std::string two = File({{"10.0.0.1", "one.example", 1}, {"10.0.0.2", "two.example", 2}});
    // 44 header bytes plus 39 for the first entry make 83, the end of the first entry; the
    // address-cut case then adds 9 of the second entry's 16 address bytes, and the huge-length
    // case overwrites the length field at 83 + 16.
    const std::string firstEntryOnly = two.substr(0, 44 + 16 + 4 + 11 + 8);
    const struct {
        std::string name;
        std::string bytes;
        std::vector<std::string> rows;
        bool warned;
    } cases[] = {
        {"an empty file", "", {}, true},
        {"a header cut short", two.substr(0, 39), {}, true},
        {"a count larger than the entries",
         Header(1.1, 3) + two.substr(44),
         {"10.0.0.1=one.example@1", "10.0.0.2=two.example@2"},
         true},
        {"a huge count",
         Header(1.1, 0x7FFFFFFF) + two.substr(44),
         {"10.0.0.1=one.example@1", "10.0.0.2=two.example@2"},
         true},
        {"an entry cut in its address",
         firstEntryOnly + two.substr(firstEntryOnly.size(), 9),
         {"10.0.0.1=one.example@1"},
         true},
        {"an entry cut in its name", two.substr(0, two.size() - 10), {"10.0.0.1=one.example@1"}, true},
        {"an entry cut in its date", two.substr(0, two.size() - 1), {"10.0.0.1=one.example@1"}, true},
        {"a huge name length",
         std::string(two).replace(firstEntryOnly.size() + 16, 4, "\xFF\xFF\xFF\x7F", 4),
         {"10.0.0.1=one.example@1"},
         true},
        {"a version that is no number", Header(std::nan(""), 2) + two.substr(44), {}, true},
        {"a negative count", Header(1.1, -5) + two.substr(44), {}, false},
    };
    for (const auto& damaged : cases) {
        prompter.messages.clear();
        cache.LoadFromBytes(damaged.bytes, prompter);
        EXPECT_EQ(Rows(cache), damaged.rows) << damaged.name;
        if (damaged.warned)
            EXPECT_THAT(prompter.messages, ElementsAre(Corrupted)) << damaged.name;
        else
            EXPECT_THAT(prompter.messages, IsEmpty()) << damaged.name;
    }
}

// A negative name length is read as an empty name and the date after it is still read; this does
// not count as damage.
TEST_F(ResolvedDomainCache, ANegativeNameLengthIsAnEmptyName) {
    TBinaryWriter file;
    file.WriteBytes(Header(1.1, 1));
    file.WriteBytes(std::string_view(reinterpret_cast<const char*>(Address("10.0.0.1").Bytes.data()), 16));
    file.WriteInt32(-4);
    file.WriteDouble(3);
    cache.LoadFromBytes(file.Take(), prompter);
    EXPECT_THAT(Rows(cache), ElementsAre("10.0.0.1=@3"));
    EXPECT_THAT(prompter.messages, IsEmpty());
}

// Version 1.0 entries carry 4-byte IPv4 addresses; loading one sets the version global to 100 and
// gives IPv4 addresses. The first save after it copies the original bytes to domains.old before
// writing version 1.1.
TEST_F(ResolvedDomainCache, AVersionOneFileIsReadBackedUpAndWrittenAsTheCurrentVersion) {
    TBinaryWriter old;
    old.WriteBytes(Header(1.0, 2));
    old.WriteBytes(std::string("\x0A\x00\x00\x01", 4));
    old.WriteCountedText("ten.example");
    old.WriteDouble(39000);
    old.WriteBytes(std::string("\xC0\x00\x02\x07", 4));
    old.WriteCountedText("");
    old.WriteDouble(0);
    const std::string oldBytes = old.Take();
    test::WriteFile(fileName, oldBytes);

    cache.LoadFromFile(fileName, prompter);
    EXPECT_EQ(ResolvedDomainsFileVersion, 100);
    EXPECT_THAT(Rows(cache), ElementsAre("10.0.0.1=ten.example@39000", "192.0.2.7=@0"));
    EXPECT_TRUE(cache.GetItem(0)->Address.IsIPv4());

    cache.SaveToFile(fileName);
    cache.WaitForSaving();
    EXPECT_EQ(test::ReadFile(folder / "domains.old"), oldBytes);
    EXPECT_EQ(test::ReadFile(fileName), File({{"10.0.0.1", "ten.example", 39000}, {"192.0.2.7", "", 0}}));
    EXPECT_EQ(ResolvedDomainsFileVersion, 110);

    // Once written in the current version, saving makes no further backup.
    cache.SaveToFile(fileName);
    cache.WaitForSaving();
    EXPECT_FALSE(std::filesystem::exists(folder / "domains.old.1"));
    EXPECT_THAT(prompter.messages, IsEmpty());
}

// GetBackupFileName gives domains.old and, while that name exists, tries domains.old.1,
// domains.old.2 and so on, so an earlier backup is never overwritten.
TEST_F(ResolvedDomainCache, BackupNamesNeverReplaceAnEarlierBackup) {
    EXPECT_EQ(GetBackupFileName(fileName), folder / "domains.old");
    test::WriteFile(folder / "domains.old", "a");
    EXPECT_EQ(GetBackupFileName(fileName), folder / "domains.old.1");
    test::WriteFile(folder / "domains.old.1", "b");
    EXPECT_EQ(GetBackupFileName(fileName), folder / "domains.old.2");

    // A damaged file counts as an old one, so the next save keeps a copy of it.
    test::WriteFile(fileName, "damaged");
    cache.LoadFromFile(fileName, prompter);
    cache.SaveToFile(fileName);
    cache.WaitForSaving();
    EXPECT_EQ(test::ReadFile(folder / "domains.old.2"), "damaged");
    EXPECT_THAT(prompter.messages, ElementsAre(Corrupted));
}

// SaveToFile only schedules the write: Saving() is true at once, and the writer waits on
// ResolvedDomainsLock, so no file appears while the test holds it. Both saves queued under the
// lock are written after release, each including the entry added meanwhile, and WaitForSaving
// returns only when both are done.
TEST_F(ResolvedDomainCache, TheWriterHoldsTheLockAndSavingStaysUpUntilEveryWriteIsDone) {
    cache.FindOrAdd(Address("10.0.0.1"))->SetHostName("ten.example", 1);
    {
        std::lock_guard hold(ResolvedDomainsLock);
        cache.SaveToFile(fileName);
        EXPECT_TRUE(cache.Saving()) << "raised before the writer runs";
        cache.SaveToFile(folder / "second.dat");
        // The pause gives the writer time to start; the file must still be missing because the
        // writer cannot take the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(cache.Saving());
        EXPECT_FALSE(std::filesystem::exists(fileName)) << "the writer waits for the lock";
        // A change made while holding the lock is part of the write that follows.
        cache.FindOrAdd(Address("10.0.0.2"));
    }
    cache.WaitForSaving();
    const std::string expected = File({{"10.0.0.1", "ten.example", 1}, {"10.0.0.2", "", 0}});
    EXPECT_EQ(test::ReadFile(fileName), expected);
    EXPECT_EQ(test::ReadFile(folder / "second.dat"), expected);
}

// A write into a folder that does not exist leaves an error naming the path. TakeSaveError returns
// it once and then gives empty text, and the version global stays 0 because nothing was written.
TEST_F(ResolvedDomainCache, AFailedWriteIsReportedAndLeavesTheVersion) {
    const std::string unwritable = folder / "missing/domains.dat";
    cache.FindOrAdd(Address("10.0.0.1"));
    cache.SaveToFile(unwritable);
    cache.WaitForSaving();
    EXPECT_THAT(cache.TakeSaveError(), ::testing::HasSubstr(unwritable));
    EXPECT_EQ(cache.TakeSaveError(), "");
    EXPECT_EQ(ResolvedDomainsFileVersion, 0);
    // The next write goes through.
    cache.SaveToFile(fileName);
    cache.WaitForSaving();
    EXPECT_EQ(test::ReadFile(fileName), File({{"10.0.0.1", "", 0}}));
    EXPECT_EQ(cache.TakeSaveError(), "");
}

// Destroying a list with a pending save waits for the write to finish, so the file is complete
// right after reset.
TEST_F(ResolvedDomainCache, FreeingTheCacheWaitsForItsWrites) {
    auto other = std::make_unique<TResolvedDomainList>();
    other->FindOrAdd(Address("10.0.0.1"));
    other->SaveToFile(fileName);
    other.reset();
    EXPECT_EQ(test::ReadFile(fileName), File({{"10.0.0.1", "", 0}}));
}

TEST_F(ResolvedDomainCache, BulkAddingGivesTheSameOrder) {
    cache.FindOrAdd(Address("10.0.0.5"));
    cache.BeginBulkAdd(8);
    for (const char* text : {"10.0.0.9", "::2", "10.0.0.1", "10.0.0.5", "::1", "10.0.0.9"})
        cache.FindOrAdd(Address(text));
    cache.EndBulkAdd();
    EXPECT_THAT(Rows(cache), ElementsAre("10.0.0.1=@0", "10.0.0.5=@0", "10.0.0.9=@0", "::1=@0", "::2=@0"));
}

TEST_F(ResolvedDomainCache, AttachingEntriesMergesNewAddressesAndReusesKnownOnes) {
    cache.LoadFromBytes(File({{"10.0.0.5", "five.example", 3}, {"10.0.0.7", "seven.example", 4}}), prompter);
    TResolvedDomainItem* five = cache.FindOrAdd(Address("10.0.0.5"));
    cache.BeginBulkAdd(4); // a load's host-name filter added an address meanwhile
    TResolvedDomainItem* filtered = cache.FindOrAdd(Address("10.0.0.9"));
    TResolvedDomainItem attachedBefore(Address("10.0.0.6"));

    std::vector<std::unique_ptr<TDomainItem>> owned;
    for (const char* text : {"10.0.0.1", "10.0.0.5", "10.0.0.6", "10.0.0.9", "10.0.0.8", "::1"})
        owned.push_back(TDomainItem::CreateByAddress(Address(text)));
    // The clients are sorted by address, and the item with only a host name is appended after
    // them.
    std::sort(owned.begin(), owned.end(),
              [](const auto& a, const auto& b) { return CompareIPs(a->Address, b->Address) < 0; });
    owned.push_back(TDomainItem::CreateByName("host.example"));
    std::vector<TDomainItem*> clients;
    for (const auto& client : owned) {
        clients.push_back(client.get());
        if (client->HasAddress && IPToStr(client->Address) == "10.0.0.6")
            client->Resolved = &attachedBefore;
    }

    cache.AttachEntries(clients);

    EXPECT_THAT(Rows(cache), ElementsAre("10.0.0.1=@0", "10.0.0.5=five.example@3", "10.0.0.7=seven.example@4",
                                         "10.0.0.8=@0", "10.0.0.9=@0", "::1=@0"));
    for (const TDomainItem* client : clients) {
        if (!client->HasAddress) {
            EXPECT_EQ(client->Resolved, nullptr);
            continue;
        }
        const std::string text = IPToStr(client->Address);
        if (text == "10.0.0.6") {
            EXPECT_EQ(client->Resolved, &attachedBefore);
            continue;
        }
        ASSERT_NE(client->Resolved, nullptr) << text;
        EXPECT_EQ(IPToStr(client->Resolved->Address), text);
        EXPECT_EQ(client->Resolved, cache.FindOrAdd(client->Address)) << text;
    }
    // Pointers taken before the attach still lead to the same entries.
    EXPECT_EQ(cache.FindOrAdd(Address("10.0.0.5")), five);
    EXPECT_EQ(cache.FindOrAdd(Address("10.0.0.9")), filtered);
}

} // namespace
} // namespace qfo
