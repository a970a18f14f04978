#include "model/ResolvedDomainList.h"

#include "model/BinaryData.h"
#include "model/DomainItem.h"
#include "model/FileHelpers.h"
#include "model/TextCompare.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qfo {
namespace {

constexpr std::string_view FileTitle = "Quarry Fen Orbit Resolved IP  ";
constexpr std::size_t TitleFieldSize = 32;
constexpr double FileVersion = 1.1;
constexpr int FileVersionNumber = 110;
constexpr std::size_t MaxFileSize = std::size_t{1} << 30;
// How many clients ahead the attaching walk asks for.
constexpr std::size_t ClientsAhead = 16;
constexpr std::string_view CorruptedMessage =
    "Resolved domains file is corrupted. Ignoring incomplete entries...";

// Version x 100 as a whole number; false for a value that is no version at all.
bool VersionNumber(double version, int& number) {
    const double scaled = std::nearbyint(version * 100);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e6)
        return false;
    number = static_cast<int>(scaled);
    return true;
}

// Names that lookups give for addresses without a real name.
std::string CleanHostName(std::string_view name) {
    const std::string lower = LowerCaseAscii(name);
    if (lower.find("in-addr.arpa") != std::string::npos || lower.find("not-delegated") != std::string::npos)
        return std::string(UnknownHostName);
    return std::string(name);
}

bool ReadAddress(TBinaryReader& reader, bool fourBytes, TIPAddress& address) {
    std::string_view raw;
    if (!reader.ReadBytes(fourBytes ? 4 : address.Bytes.size(), raw))
        return false;
    address = {};
    if (fourBytes) {
        // First octet first.
        std::uint32_t value = 0;
        for (const char octet : raw)
            value = value << 8 | static_cast<unsigned char>(octet);
        address.SetIPv4(value);
    } else {
        std::copy(raw.begin(), raw.end(), address.Bytes.begin());
    }
    return true;
}

struct TParsedEntries {
    std::vector<std::unique_ptr<TResolvedDomainItem>> entries; // file order
    bool complete = false;
};

TParsedEntries ParseFile(std::string_view bytes) {
    TParsedEntries parsed;
    TBinaryReader reader(bytes);
    std::string_view title;
    double version = 0;
    int versionNumber = 0;
    std::int32_t count = 0;
    if (!reader.ReadBytes(TitleFieldSize, title) || !reader.ReadDouble(version) ||
        !VersionNumber(version, versionNumber) || !reader.ReadInt32(count)) {
        // An unreadable file counts as an old one, so that the next save backs it up.
        ResolvedDomainsFileVersion = 0;
        return parsed;
    }
    ResolvedDomainsFileVersion = versionNumber;
    const bool fourByteAddresses = versionNumber < FileVersionNumber;
    const std::size_t smallestEntry = (fourByteAddresses ? 4 : 16) + 4 + 8;
    if (count > 0)
        parsed.entries.reserve(std::min(static_cast<std::size_t>(count), reader.Left() / smallestEntry));
    for (std::int32_t i = 0; i < count; ++i) {
        TIPAddress address;
        std::string_view name;
        double date = 0;
        if (!ReadAddress(reader, fourByteAddresses, address) || !reader.ReadCountedText(name) ||
            !reader.ReadDouble(date))
            return parsed;
        auto entry = std::make_unique<TResolvedDomainItem>(address);
        entry->SetHostName(CleanHostName(name), date);
        parsed.entries.push_back(std::move(entry));
    }
    parsed.complete = true;
    return parsed;
}

// Sorts by address; of entries with one address the first in file order stays, and takes the name of the
// first later one that has a name when its own is empty.
std::vector<std::unique_ptr<TResolvedDomainItem>>
SortedUnique(std::vector<std::unique_ptr<TResolvedDomainItem>> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return CompareIPs(a->Address, b->Address) < 0; });
    std::vector<std::unique_ptr<TResolvedDomainItem>> unique;
    unique.reserve(entries.size());
    for (auto& entry : entries) {
        if (!unique.empty() && CompareIPs(unique.back()->Address, entry->Address) == 0) {
            TResolvedDomainItem& first = *unique.back();
            if (first.HostName().empty())
                first.SetHostName(entry->HostName(), first.ResolveDate());
            continue;
        }
        unique.push_back(std::move(entry));
    }
    return unique;
}

} // namespace

std::recursive_mutex ResolvedDomainsLock;
std::atomic<int> ResolvedDomainsFileVersion{0};
TResolvedDomainList ResolvedDomains;

TResolvedDomainList::TResolvedDomainList()
    : TInterningList(TOwnership::Owns) {
    SetUnique(true);
}

TResolvedDomainList::~TResolvedDomainList() {
    WaitForSaving();
}

TResolvedDomainItem* TResolvedDomainList::FindOrAdd(const TIPAddress& address) {
    std::lock_guard lock(ResolvedDomainsLock);
    return FindOrAddKey(address);
}

void TResolvedDomainList::BeginBulkAdd(std::size_t expectedAddresses) {
    std::lock_guard lock(ResolvedDomainsLock);
    BeginBulk(expectedAddresses);
}

void TResolvedDomainList::EndBulkAdd() {
    std::lock_guard lock(ResolvedDomainsLock);
    EndBulk();
}

void TResolvedDomainList::AttachEntries(std::span<TDomainItem* const> clients) {
    std::lock_guard lock(ResolvedDomainsLock);
    EndBulk();
    const std::vector<TResolvedDomainItem*>& entries = ConstPointers();
    // One walk merges the entries with the clients, both in address order. A load brings mostly new clients:
    // each gets its entry as the walk meets it. The entries' slots come from one pool under its lock, so
    // one thread makes them all.
    std::vector<TResolvedDomainItem*> merged;
    merged.reserve(entries.size() + clients.size());
    std::vector<TDomainItem*> given; // the clients given a new entry
    given.reserve(clients.size());
    std::size_t next = 0; // the first entry not below the client
    try {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // The clients lie in their slots in creation order, not in this one.
            if (i + ClientsAhead < clients.size())
                __builtin_prefetch(clients[i + ClientsAhead]);
            TDomainItem* client = clients[i];
            if (!client->HasAddress)
                break;
            if (client->Resolved)
                continue;
            while (next < entries.size() && CompareIPs(entries[next]->Address, client->Address) < 0)
                merged.push_back(entries[next++]);
            if (next < entries.size() && CompareIPs(entries[next]->Address, client->Address) == 0) {
                client->Resolved = entries[next];
                continue;
            }
            auto entry = std::make_unique<TResolvedDomainItem>(client->Address);
            given.push_back(client);
            client->Resolved = entry.get();
            merged.push_back(entry.release());
        }
    } catch (...) {
        for (TDomainItem* client : given) {
            delete client->Resolved;
            client->Resolved = nullptr;
        }
        throw;
    }
    if (given.empty())
        return;
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(next), entries.end());
    Pointers().swap(merged);
}

void TResolvedDomainList::LoadFromFile(const std::string& fileName, TPrompter& prompter) {
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) {
        ReplaceEntries({});
        return;
    }
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName, MaxFileSize);
    } catch (const std::runtime_error& failure) {
        // No entries, and the reason naming the file; it counts as an old file, so that the next save backs
        // it up rather than writing over it.
        ResolvedDomainsFileVersion = 0;
        ReplaceEntries({});
        prompter.ShowWarning(failure.what());
        return;
    }
    LoadFromBytes(bytes, prompter);
}

void TResolvedDomainList::LoadFromBytes(std::string_view bytes, TPrompter& prompter) {
    TParsedEntries parsed = ParseFile(bytes);
    ReplaceEntries(SortedUnique(std::move(parsed.entries)));
    if (!parsed.complete)
        prompter.ShowWarning(std::string(CorruptedMessage));
}

void TResolvedDomainList::ReplaceEntries(std::vector<std::unique_ptr<TResolvedDomainItem>> sortedEntries) {
    std::lock_guard lock(ResolvedDomainsLock);
    EndBulk();
    Clear();
    auto& items = Pointers();
    items.reserve(sortedEntries.size());
    for (auto& entry : sortedEntries)
        items.push_back(entry.release());
}

std::string TResolvedDomainList::SaveToBytes() const {
    TBinaryWriter file;
    file.WriteByte(static_cast<std::uint8_t>(FileTitle.size()));
    file.WriteBytes(FileTitle);
    file.WriteBytes(std::string(TitleFieldSize - 1 - FileTitle.size(), '\0'));
    file.WriteDouble(FileVersion);
    file.WriteInt32(Count());
    for (const TResolvedDomainItem* entry : *this) {
        file.WriteBytes(std::string_view(reinterpret_cast<const char*>(entry->Address.Bytes.data()),
                                         entry->Address.Bytes.size()));
        file.WriteCountedText(entry->HostName());
        file.WriteDouble(entry->ResolveDate());
    }
    return file.Take();
}

void TResolvedDomainList::SaveToFile(const std::string& fileName) {
    if (ResolvedDomainsFileVersion < FileVersionNumber)
        CopyFileAtomically(fileName, GetBackupFileName(fileName));
    writer_.Push([this, fileName] { WriteResolvedDomains(fileName); });
}

std::string TResolvedDomainList::TakeSaveError() {
    std::lock_guard lock(saveErrorGuard_);
    return std::exchange(saveError_, {});
}

void TResolvedDomainList::WriteResolvedDomains(const std::string& fileName) {
    std::string error;
    try {
        std::lock_guard lock(ResolvedDomainsLock);
        WriteFileAtomically(fileName, SaveToBytes());
        ResolvedDomainsFileVersion = FileVersionNumber;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!error.empty()) {
        std::lock_guard lock(saveErrorGuard_);
        saveError_ = std::move(error);
    }
}

} // namespace qfo
