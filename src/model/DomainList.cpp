/*
 * Holds the key rules by which the model interns clients: order, equality, hash and construction,
 * with addresses before host names. The list wraps the interning lookup to give each new client a
 * Serial in creation order and to tell the caller whether it was added.
 */
#include "model/DomainList.h"

#include "model/TextCompare.h"

namespace qfo {
namespace {

// FNV-1a over the bytes with ASCII letters folded.
std::size_t HashHostName(std::string_view name) {
    // The standard 64-bit FNV-1a offset basis and prime. Letters are folded so that names
    // differing only in ASCII case, which SameKeys treats as equal, hash alike.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(UpperAscii(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

} // namespace

int TDomainKeyTraits::CompareKeys(const Key& a, const Key& b) {
    // Example: an address key against a name key gives -1, so every client with an address sorts
    // before every client known by name.
    if (a.HasAddress && b.HasAddress)
        return CompareIPs(a.Address, b.Address);
    if (a.HasAddress != b.HasAddress)
        return a.HasAddress ? -1 : 1;
    return CompareTextAscii(a.HostName, b.HostName);
}

bool TDomainKeyTraits::SameKeys(const Key& a, const Key& b) {
    if (a.HasAddress != b.HasAddress)
        return false;
    return a.HasAddress ? a.Address == b.Address : CompareTextAscii(a.HostName, b.HostName) == 0;
}

std::size_t TDomainKeyTraits::Hash(const Key& key) {
    return key.HasAddress ? HashIP(key.Address) : HashHostName(key.HostName);
}

std::unique_ptr<TDomainItem> TDomainKeyTraits::Make(const Key& key, TTextArena& texts) {
    return key.HasAddress ? TDomainItem::CreateByAddress(key.Address)
                          : TDomainItem::CreateByName(texts.Store(key.HostName));
}

TDomainItem* TDomainList::FindOrAddIP(const TIPAddress& address, bool* added) {
    return FindOrAddClient({address, {}, true}, added);
}

TDomainItem* TDomainList::FindOrAddHost(std::string_view hostName, bool* added) {
    return FindOrAddClient({{}, hostName, false}, added);
}

TDomainItem* TDomainList::FindOrAddClient(const TDomainKey& key, bool* added) {
    const int before = Count();
    return Numbered(FindOrAddKey(key), before, added);
}

TDomainItem* TDomainList::FindOrAddClient(const TDomainKey& key, std::size_t hash, bool* added) {
    const int before = Count();
    return Numbered(FindOrAddKey(key, hash), before, added);
}

TDomainItem* TDomainList::Numbered(TDomainItem* client, int countBefore, bool* added) {
    // A new client is seen as growth of the list during the lookup; created_ starts at 0, so the
    // first client gets Serial 0.
    const bool isNew = Count() != countBefore;
    if (isNew)
        client->Serial = created_++;
    if (added)
        *added = isNew;
    return client;
}

} // namespace qfo
