#pragma once

#include "model/DomainItem.h"
#include "model/InterningList.h"

#include <string_view>

namespace qfo {

// A client's key: its address, or its host name when it has none.
struct TDomainKey {
    TIPAddress Address; // held by value, so that sorting never visits the items
    std::string_view HostName;
    bool HasAddress = false;
};

// Clients with an address first, by CompareIPs; then clients known by name, by host name ignoring ASCII
// case (the first spelling stays).
struct TDomainKeyTraits {
    using Key = TDomainKey;
    static Key KeyOf(const TDomainItem& item) { return {item.Address, item.HostName, item.HasAddress}; }
    static int CompareKeys(const Key& a, const Key& b);
    // CompareKeys(a, b) == 0 sooner: equal addresses are equal bytes.
    static bool SameKeys(const Key& a, const Key& b);
    static std::size_t Hash(const Key& key);
    // IPv4 addresses, which come first and in their numbers' order, sort as numbers.
    static bool NumberOf(const Key& key, std::uint64_t& number) {
        if (!key.HasAddress || !key.Address.IsIPv4())
            return false;
        number = key.Address.Low32();
        return true;
    }
    static std::unique_ptr<TDomainItem> Make(const Key& key, TTextArena& texts);
};

// The model's clients.
class TDomainList final : public TInterningList<TDomainItem, TDomainKeyTraits> {
public:
    using TInterningList::TInterningList;

    // The client of the address, added when new (then added is set).
    TDomainItem* FindOrAddIP(const TIPAddress& address, bool* added = nullptr);
    // The client known by the host name, added when new (then added is set).
    TDomainItem* FindOrAddHost(std::string_view hostName, bool* added = nullptr);
    // The client of the key, added when new, with the key's hash (TDomainKeyTraits::Hash) computed by the
    // caller, who may have asked for the index's memory ahead with it.
    TDomainItem* FindOrAddClient(const TDomainKey& key, std::size_t hash, bool* added);

private:
    TDomainItem* FindOrAddClient(const TDomainKey& key, bool* added);
    // Numbers the client when the list grew from countBefore.
    TDomainItem* Numbered(TDomainItem* client, int countBefore, bool* added);

    std::uint32_t created_ = 0;
};

} // namespace qfo
