#pragma once

#include "model/IPAddress.h"
#include "platform/NetworkOptions.h"

#include <functional>
#include <string>
#include <string_view>

namespace qfo {

// One lookup of an address. An unfinished lookup (the resolver asked to try again) is tried again.
struct TLookupResult {
    bool Finished = true;
    std::string Name;
};

// Turns an address into a host name; called on worker threads, so it must be thread-safe.
using THostResolver = std::function<TLookupResult(const TIPAddress&)>;

// The system resolver (getnameinfo, IPv4 and IPv6); a name only when the address has one.
TLookupResult SystemLookup(const TIPAddress& address);

// The start of every lookup request to the web service of `resolvingUrl`: the URL, then "&cmd=get&" when it
// already has a query, else "?cmd=get&". Empty when no service is set.
std::string ResolvingLookupPrefix(const std::string& resolvingUrl);

// Letters, digits, "-", "_" and dots in labels of at most 63 characters, 253 in all: what a reply of the web
// service or a resolver must look like to count as a name. Control characters and blanks never pass.
bool LooksLikeHostName(std::string_view text);

// Whether a found name is a real one: not empty and, lower-cased, naming no reverse zone ("in-addr.arpa")
// and no "not-delegated" placeholder.
bool IsUsableHostName(std::string_view name);

// Asks the web service at `prefix` (when not empty) and then the system resolver. The service's reply counts
// only when it came with a 2xx status and its first line looks like a host name.
TLookupResult LookupHostName(const std::string& prefix, const TIPAddress& address,
                             const TNetworkOptions& options, const THostResolver& resolver);

} // namespace qfo
