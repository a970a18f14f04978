#pragma once

#include "model/IPAddress.h"
#include "platform/DateTime.h"
#include "platform/SlotPool.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qfo {

// Guards the reverse-DNS cache and its entries: every change of the list or of an entry holds it, and the
// "domains.dat" writer holds it for the whole write. Recursive, so a holder may call the cache's own
// operations.
extern std::recursive_mutex ResolvedDomainsLock;

// The host name of an address whose lookup failed.
inline constexpr std::string_view UnknownHostName = "[ Unknown ]";

// One entry of the reverse-DNS cache: an address and what its last lookup gave. There is one for every
// address ever seen, made beside each new client: they take their room from blocks of their own as the
// clients do.
class TResolvedDomainItem final : public TPooledRoom<TResolvedDomainItem, std::size_t{2} << 20> {
public:
    explicit TResolvedDomainItem(const TIPAddress& address)
        : Address(address) {}
    TResolvedDomainItem(const TResolvedDomainItem&) = delete;
    TResolvedDomainItem& operator=(const TResolvedDomainItem&) = delete;

    // The entry changes only on the main thread, so the main thread reads it freely; other threads read it
    // while holding ResolvedDomainsLock.
    // The name; UnknownHostName after a failed lookup; empty when never tried or cleared.
    const std::string& HostName() const { return hostName_ ? *hostName_ : NoHostName; }
    // When it was last looked up; 0 = never.
    TDateTime ResolveDate() const { return resolveDate_; }

    // Both take ResolvedDomainsLock.
    void SetHostName(std::string name, TDateTime resolveDate);
    // Name empty, date 0.
    void Clear();

    const TIPAddress Address;

private:
    static inline const std::string NoHostName;
    // Null while empty: there is an entry for every client of a load, and most are never looked up.
    std::unique_ptr<std::string> hostName_;
    TDateTime resolveDate_ = 0;
};

} // namespace qfo
