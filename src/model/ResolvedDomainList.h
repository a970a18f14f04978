#pragma once

#include "model/InterningList.h"
#include "model/ResolvedDomainItem.h"
#include "platform/Prompter.h"
#include "platform/SerialQueue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TDomainItem;

// Cache entries interned by address in CompareIPs order.
struct TResolvedDomainKey {
    using Key = TIPAddress;
    static Key KeyOf(const TResolvedDomainItem& item) { return item.Address; }
    static int CompareKeys(const Key& a, const Key& b) { return CompareIPs(a, b); }
    static std::size_t Hash(const Key& key) { return HashIP(key); }
    static std::unique_ptr<TResolvedDomainItem> Make(const Key& key, TTextArena&) {
        return std::make_unique<TResolvedDomainItem>(key);
    }
};

// The reverse-DNS cache: one entry per address ever seen, kept between loads and program runs in
// "domains.dat". Every change takes ResolvedDomainsLock. Saving writes the file in the background.
class TResolvedDomainList final : public TInterningList<TResolvedDomainItem, TResolvedDomainKey> {
public:
    // Owning, Sorted and Unique.
    TResolvedDomainList();
    // Waits until every requested write is done.
    ~TResolvedDomainList() override;

    // The entry of the address, added empty when new.
    TResolvedDomainItem* FindOrAdd(const TIPAddress& address);
    // A load adds many addresses: between these, FindOrAdd uses a hash index and the list is sorted once at
    // the end. Nothing may read the order or save in between.
    void BeginBulkAdd(std::size_t expectedAddresses);
    void EndBulkAdd();
    // Gives each client with an address and no entry yet its entry, added empty when new. The clients come
    // in CompareIPs order, those with an address first (as in a sorted client list): one merge pass
    // replaces a lookup per new client. Ends a bulk add first.
    void AttachEntries(std::span<TDomainItem* const> clients);

    // Replaces the entries with those of the file (none when it does not exist). A damaged file keeps the
    // entries before the damage and is reported through the prompter.
    void LoadFromFile(const std::string& fileName, TPrompter& prompter = ConsolePrompter());
    void LoadFromBytes(std::string_view bytes, TPrompter& prompter = ConsolePrompter());
    // The file image of the entries; the caller holds ResolvedDomainsLock.
    std::string SaveToBytes() const;

    // Backs up a file of an older version, then writes the file in the background. Saving is up from here
    // until no requested write is pending.
    void SaveToFile(const std::string& fileName);
    bool Saving() const { return writer_.Busy(); }
    // Returns once every requested write is done.
    void WaitForSaving() { writer_.Wait(); }
    // The error of the last failed write, emptied by taking it.
    std::string TakeSaveError();

private:
    // Takes entries sorted by address, one per address.
    void ReplaceEntries(std::vector<std::unique_ptr<TResolvedDomainItem>> sortedEntries);
    void WriteResolvedDomains(const std::string& fileName);

    std::mutex saveErrorGuard_;
    std::string saveError_;
    // Last: the writes still queued are done before anything else goes.
    TSerialQueue writer_;
};

// The format version of the "domains.dat" read last, times 100: 0 before any read, 110 after any save.
extern std::atomic<int> ResolvedDomainsFileVersion;
// The program's one cache.
extern TResolvedDomainList ResolvedDomains;

} // namespace qfo
