/*
 * Turns addresses into host names. LookupHostName asks the web service through a prefix from
 * ResolvingLookupPrefix and takes the first reply line if LooksLikeHostName accepts it. Otherwise
 * it falls back on the given resolver, whose name is dropped unless it passes the same check.
 */
#include "loading/resolving/HostLookup.h"

#include "model/TextCompare.h"
#include "platform/DownloadUrlText.h"
#include "platform/UrlParts.h"

#include <arpa/inet.h>
#include <exception>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qfo {

TLookupResult SystemLookup(const TIPAddress& address) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.IsIPv4()) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        // Low32 is in host order; htonl puts it in network order for the socket address.
        v4->sin_addr.s_addr = htonl(address.Low32());
        length = sizeof(sockaddr_in);
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        // Network order is the most significant byte first; the address keeps it last.
        for (int i = 0; i < 16; ++i)
            v6->sin6_addr.s6_addr[i] = address.Bytes[15 - i];
        length = sizeof(sockaddr_in6);
    }
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes a missing name an error instead of giving the numeric form of the address.
    const int rc = getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, nullptr, 0,
                               NI_NAMEREQD);
    if (rc == 0)
        return {true, host};
    // EAI_AGAIN is a temporary failure, so the lookup is left unfinished to be tried again; any
    // other error finishes it without a name.
    return {rc != EAI_AGAIN, {}};
}

std::string ResolvingLookupPrefix(const std::string& resolvingUrl) {
    if (resolvingUrl.empty())
        return {};
    return resolvingUrl + (resolvingUrl.find('?') != std::string::npos ? "&cmd=get&" : "?cmd=get&");
}

bool LooksLikeHostName(std::string_view text) {
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t label = 0;
    for (const char c : text) {
        if (c == '.') {
            // An empty label, from a leading dot or two dots in a row, fails. A trailing dot
            // passes, as no check follows the loop.
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
        if (!allowed || ++label > 63)
            return false;
    }
    return true;
}

bool IsUsableHostName(std::string_view name) {
    if (name.empty())
        return false;
    const std::string lower = LowerCaseAscii(name);
    return lower.find("in-addr.arpa") == std::string::npos &&
           lower.find("not-delegated") == std::string::npos;
}

namespace {

std::string AskWebService(const std::string& prefix, const TIPAddress& address,
                          const TNetworkOptions& options) {
    std::string reply;
    try {
        // Any failure of the request counts as no reply, so the system resolver is asked next.
        reply = DownloadURLText(prefix + "ip=" + PercentEncode(IPToStr(address), false), options);
    } catch (const std::exception&) {
        return {};
    }
    const std::string_view firstLine = std::string_view(reply).substr(0, reply.find_first_of("\r\n"));
    return LooksLikeHostName(firstLine) ? std::string(firstLine) : std::string();
}

} // namespace

TLookupResult LookupHostName(const std::string& prefix, const TIPAddress& address,
                             const TNetworkOptions& options, const THostResolver& resolver) {
    if (!prefix.empty()) {
        std::string name = AskWebService(prefix, address, options);
        if (!name.empty())
            return {true, std::move(name)};
    }
    TLookupResult result = resolver(address);
    // A resolver name that fails the check is dropped while the lookup stays finished, so it is
    // not tried again.
    if (result.Finished && !LooksLikeHostName(result.Name))
        result.Name.clear();
    return result;
}

} // namespace qfo
