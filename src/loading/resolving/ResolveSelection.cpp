/*
 * Picks cache entries for resolving, either from clients after a load or from the resolving
 * window's choice. It also carries names a user typed into an entry and to the web service.
 */
#include "loading/resolving/ResolveSelection.h"

#include "model/DomainItem.h"
#include "model/DomainList.h"
#include "model/ResolvedDomainList.h"
#include "model/TextCompare.h"
#include "platform/DownloadUrlText.h"
#include "platform/UrlParts.h"

namespace qfo {

std::vector<const TDomainItem*> ClientsOf(const TDomainList& clients) {
    std::vector<const TDomainItem*> all;
    all.reserve(static_cast<std::size_t>(clients.Count()));
    for (int i = 0; i < clients.Count(); ++i)
        all.push_back(clients.GetItem(i));
    return all;
}

std::vector<TResolvedDomainItem*> EntriesToResolve(std::span<const TDomainItem* const> clients,
                                                   bool onlyUnresolved, bool always) {
    std::vector<TResolvedDomainItem*> entries;
    for (const TDomainItem* item : clients) {
        const TDomainItem& client = *item;
        // A client without a cache entry is known only by name and is skipped.
        if (!client.Resolved)
            continue;
        // A ResolveDate of 0 marks an entry never tried.
        const bool wanted =
            always || (onlyUnresolved ? !client.IsResolved() : client.Resolved->ResolveDate() == 0);
        if (wanted)
            entries.push_back(client.Resolved);
    }
    return entries;
}

bool SetTypedHostName(TResolvedDomainItem& entry, std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    if (name == entry.HostName())
        return false;
    entry.SetHostName(std::move(name), entry.ResolveDate());
    return true;
}

bool IsUnresolvedName(const std::string& hostName) {
    return hostName.empty() || hostName == UnknownHostName;
}

std::vector<TResolvedDomainItem*> ChooseEntries(const TResolvedDomainList& cache,
                                                const TResolveChoice& choice, TDateTime today) {
    // Example: today 45000 and Days 15 give limit 44986, so NewerThan takes the last 15 days
    // including today and OlderThan the days before. Never with TestDate takes dates below 1, such
    // as 0.
    const TDateTime limit = choice.DateTest == TResolveDateTest::Never ? 1 : today - choice.Days + 1;
    std::vector<TResolvedDomainItem*> entries;
    for (int i = 0; i < cache.Count(); ++i) {
        TResolvedDomainItem* entry = cache.GetItem(i);
        const TDateTime date = entry->ResolveDate();
        const bool dateOk = !choice.TestDate ||
                            (choice.DateTest == TResolveDateTest::NewerThan ? date >= limit : date < limit);
        const bool unresolved = IsUnresolvedName(entry->HostName());
        // Unresolved takes entries with no name or the unknown marker, and Resolved takes the
        // rest.
        const bool statusOk = choice.Status == TResolveStatus::All ||
                              (choice.Status == TResolveStatus::Unresolved) == unresolved;
        if (dateOk && statusOk)
            entries.push_back(entry);
    }
    return entries;
}

bool SendManualHostName(const std::string& resolvingUrl, const std::string& addressText,
                        const std::string& name, const TNetworkOptions& options) {
    // The same query rule as ResolvingLookupPrefix, with cmd=set and the percent-encoded address
    // and name.
    const std::string url = resolvingUrl + (resolvingUrl.find('?') != std::string::npos ? "&" : "?") +
                            "cmd=set&ip=" + PercentEncode(addressText, false) +
                            "&domain=" + PercentEncode(name, false);
    const std::string reply = DownloadURLText(url, options);
    // Only the first two characters count, so a reply "ok, stored" passes.
    return UpperCaseAscii(std::string_view(reply).substr(0, 2)) == "OK";
}

} // namespace qfo
