#pragma once

#include "model/ResolvedDomainItem.h"
#include "platform/DateTime.h"
#include "platform/NetworkOptions.h"

#include <span>
#include <string>
#include <vector>

namespace qfo {

class TDomainItem;
class TDomainList;
class TResolvedDomainList;

// The cache entries of the clients to resolve after a load or from a report, in client order. Clients known
// only by name have none. With `onlyUnresolved` the entries of unresolved clients, else those never tried;
// `always` (a web service set to be asked every time) takes every entry.
std::vector<TResolvedDomainItem*> EntriesToResolve(std::span<const TDomainItem* const> clients,
                                                   bool onlyUnresolved, bool always);
// Every client of the list, in list order.
std::vector<const TDomainItem*> ClientsOf(const TDomainList& clients);

// The choice of the resolving list window.
enum class TResolveStatus { Unresolved, Resolved, All };
enum class TResolveDateTest { Never, OlderThan, NewerThan };
struct TResolveChoice {
    TResolveStatus Status = TResolveStatus::Unresolved;
    bool TestDate = true;
    TResolveDateTest DateTest = TResolveDateTest::Never;
    int Days = 15;
};

// Sets the name a user typed, each control character (a pasted line break or tab) made a blank so that the
// name stays one line of the cache file; false when the entry had that name already.
bool SetTypedHostName(TResolvedDomainItem& entry, std::string name);

// Whether the entry's name counts as unresolved: empty or "[ Unknown ]".
bool IsUnresolvedName(const std::string& hostName);
// The cache entries the choice takes, in cache order; `today` is a day number without time.
std::vector<TResolvedDomainItem*> ChooseEntries(const TResolvedDomainList& cache,
                                                const TResolveChoice& choice, TDateTime today);

// Tells the web service the name a user typed for an address. True when it answered "OK" (any case); a failed
// request raises the download's error.
bool SendManualHostName(const std::string& resolvingUrl, const std::string& addressText,
                        const std::string& name, const TNetworkOptions& options = {});

} // namespace qfo
