/*
 * Writes an entry's host name and date under ResolvedDomainsLock; Clear is the same write with an
 * empty name and a zero date.
 */
#include "model/ResolvedDomainItem.h"

namespace qfo {

void TResolvedDomainItem::SetHostName(std::string name, TDateTime resolveDate) {
    std::lock_guard lock(ResolvedDomainsLock);
    hostName_ = name.empty() ? nullptr : std::make_unique<std::string>(std::move(name));
    resolveDate_ = resolveDate;
}

void TResolvedDomainItem::Clear() {
    SetHostName({}, 0);
}

} // namespace qfo
