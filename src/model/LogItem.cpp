/*
 * Accessors of a hit that pick its session by the model's session set, and keep rare data, tag
 * paths and byte counts of LargeBytes and more, in maps of the hit store that holds the hit, keyed
 * by the hit's address. A hit held by no store keeps only what fits in its own fields.
 */
#include "model/LogItem.h"

#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/Session.h"

#include <algorithm>

namespace qfo {

TSessionItem* TLogItem::GetSession(const TQuarryModel& model) const {
    return model.IsTimedMode() ? TimedSession : ClientSession;
}

TDateTime TLogItem::GetTimeInSession(const TQuarryModel& model) const {
    const TSessionItem* session = GetSession(model);
    // A hit without a session has a time in session of 0.
    return session ? Time - session->StartTime : 0;
}

const TIPAddress& TLogItem::GetIP() const {
    // One shared empty address for hits without a timed session, so a reference can be returned.
    static const TIPAddress none;
    return TimedSession ? TimedSession->GetIP() : none;
}

TCsUriStemItem* TLogItem::GetTagPath() const {
    const THitStore* store = THitStore::Holding(this);
    if (!store)
        return nullptr;
    const auto found = store->TagPaths.find(this);
    return found == store->TagPaths.end() ? nullptr : found->second;
}

void TLogItem::SetTagPath(TCsUriStemItem* stem) const {
    THitStore* store = THitStore::Holding(this);
    if (!store)
        return;
    if (stem)
        store->TagPaths[this] = stem;
    else
        store->TagPaths.erase(this);
}

std::uint64_t TLogItem::GetLargeBytes() const {
    const THitStore* store = THitStore::Holding(this);
    if (!store)
        return Bytes;
    const auto found = store->LargeByteCounts.find(this);
    return found == store->LargeByteCounts.end() ? Bytes : found->second;
}

void TLogItem::SetLargeBytes(std::uint64_t bytes) {
    THitStore* store = THitStore::Holding(this);
    if (!store) {
        // With no store to hold the full count, a count of LargeBytes or more reads back as
        // 4294967295.
        Bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, LargeBytes));
        return;
    }
    // A count below the marker also drops an earlier map entry, so GetBytes reads Bytes again;
    // 5,000,000,000 instead sets Bytes to LargeBytes and stores the full count in the map.
    if (bytes < LargeBytes) {
        store->LargeByteCounts.erase(this);
        Bytes = static_cast<std::uint32_t>(bytes);
        return;
    }
    Bytes = LargeBytes;
    store->LargeByteCounts[this] = bytes;
}

} // namespace qfo
