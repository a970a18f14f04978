/*
 * Orders sessions for the report, and finds, bounds and rearranges them. Compare orders by start
 * time, then by client. FindByIP and FindByHost build a probe from a time and a client key;
 * AddEqual searches that probe as a range on a sorted list and scans every session otherwise.
 * Sorting runs on compact keys of start time, client rank and position: SortedOrder turns the
 * sorted keys into a permutation, and ArrangeSorted applies it, rebuilding pointers from the
 * store's blocks when the list still mirrors them. Owning lists grow only through AppendNew while
 * unsorted, or through TakeOwnershipFrom, which moves another owning list's sessions and blocks.
 */
#include "model/SessionList.h"

#include "model/DomainList.h"
#include "model/TextCompare.h"
#include "model/TimeFormat.h"
#include "model/VisitorID.h"
#include "platform/DateTime.h"
#include "platform/ParallelFor.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace qfo {

namespace {

// Drops the fractional part of the current date-time, leaving the start of the current day;
// Extreme returns this for an empty list.
TDateTime Today() {
    return std::floor(Now());
}

// A null client orders before every key (-1), so a session without a client never matches a probe.
int CompareClientWithKey(const TDomainItem* client, const TDomainKey& key) {
    return client ? TDomainKeyTraits::CompareKeys(TDomainKeyTraits::KeyOf(*client), key) : -1;
}

// The same pointer is equal without reading keys; a null client orders before any non-null one;
// otherwise clients order by their domain keys, the same comparison the probes use.
int CompareClients(const TDomainItem* a, const TDomainItem* b) {
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1;
    return TDomainKeyTraits::CompareKeys(TDomainKeyTraits::KeyOf(*a), TDomainKeyTraits::KeyOf(*b));
}

// Creation serials: the same for the same client, independent of where it lives in memory.
int CompareClientIdentities(const TDomainItem* a, const TDomainItem* b) {
    // A null client takes serial -1, which orders it before any serial of zero or more.
    const std::int64_t serialA = a ? a->Serial : -1;
    const std::int64_t serialB = b ? b->Serial : -1;
    // Yields -1, 0 or 1 without subtracting, so the difference of two 64-bit serials cannot
    // overflow the int result.
    return (serialA > serialB) - (serialA < serialB);
}

// Null orders first; otherwise the IDs' text compares byte by byte.
int CompareVisitorIDs(const TVisitorIDItem* a, const TVisitorIDItem* b) {
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1;
    return CompareBytes(a->Text, b->Text);
}

} // namespace

// Start time decides first; only sessions that CompareTimes treats as equal fall back to the
// client order.
int TSessionList::Compare(const TSessionItem& a, const TSessionItem& b) const {
    if (const int byTime = CompareTimes(a.StartTime, b.StartTime))
        return byTime;
    return CompareClients(a.Client, b.Client);
}

// The probe returns the item's order against a fixed start time and client; zero means a match.
template <class ItemVersusProbe>
void TSessionList::AddEqual(TSessionList& destination, ItemVersusProbe itemVersusProbe) const {
    const auto& items = ConstPointers();
    // An unsorted list has no order to search, so every session is tested.
    if (!Sorted()) {
        for (TSessionItem* session : items)
            if (itemVersusProbe(*session) == 0)
                destination.Add(session);
        return;
    }
    // On a sorted list the same probe serves as both bounds of the range search, and first and
    // last are inclusive indexes.
    const auto [first, last] = FindSortedRange(items.data(), Count(), itemVersusProbe, itemVersusProbe);
    for (int i = first; i <= last; ++i)
        destination.Add(items[i]);
}

void TSessionList::FindByIP(TSessionList& destination, const TIPAddress& address, TDateTime time) const {
    // Matches sessions whose start time compares equal to time and whose client compares equal to
    // a key built from the address with an empty name.
    AddEqual(destination, [&](const TSessionItem& session) {
        if (const int byTime = CompareTimes(session.StartTime, time))
            return byTime;
        return CompareClientWithKey(session.Client, TDomainKey{address, {}, true});
    });
}

void TSessionList::FindByHost(TSessionList& destination, std::string_view hostName, TDateTime time) const {
    // As FindByIP, but the probe key holds the host name and an empty address.
    AddEqual(destination, [&](const TSessionItem& session) {
        if (const int byTime = CompareTimes(session.StartTime, time))
            return byTime;
        return CompareClientWithKey(session.Client, TDomainKey{TIPAddress{}, hostName, false});
    });
}

namespace {

// The value of the sessions that comes first by before (today's date for no sessions), found side by side:
// a set's first and last times visit every session and its last hit, tens of milliseconds for the sessions
// of a 2,000,000-line log, which the window's thread asks for while a report is shown.
template <class Value, class Before>
TDateTime Extreme(const TSessionList& list, Value value, Before before) {
    if (list.Count() == 0)
        return Today();
    // Seeds the shared result with item 0, so every range's value has something to compare
    // against.
    TDateTime extreme = value(*list.GetItem(0));
    std::mutex extremeLock;
    // Each range finds its own extreme without a lock; only the merge of one value per range takes
    // the mutex, so there is one lock per range rather than one per session.
    ParallelFor(static_cast<std::size_t>(list.Count()), [&](std::size_t begin, std::size_t end) {
        TDateTime part = value(*list.GetItem(static_cast<int>(begin)));
        for (std::size_t i = begin + 1; i < end; ++i) {
            const TDateTime next = value(*list.GetItem(static_cast<int>(i)));
            // before is strict, so on ties the value already held stays; std::less gives the
            // minimum and std::greater the maximum.
            if (before(next, part))
                part = next;
        }
        const std::lock_guard hold(extremeLock);
        if (before(part, extreme))
            extreme = part;
    });
    return extreme;
}

} // namespace

TDateTime TSessionList::GetFirstTime() const {
    return Extreme(
        *this, [](const TSessionItem& session) { return session.StartTime; }, std::less<>());
}

TDateTime TSessionList::GetLastTime(const TQuarryModel& model) const {
    return Extreme(
        *this, [&model](const TSessionItem& session) { return session.GetLastHitTime(model); },
        std::greater<>());
}

void TSessionList::SortWithClientRanks(std::span<const std::uint32_t> clientRanks) {
    // Ranks are matched to sessions by position, so a size mismatch would pair sessions with other
    // sessions' ranks; it throws instead.
    if (clientRanks.size() != static_cast<std::size_t>(Count()))
        throw std::logic_error("one client rank per session");
    auto& items = Pointers();
    std::vector<TSessionSortKey> keys(items.size());
    // Key i records session i's start time, its rank and position i, so after sorting each key's
    // Index still names its session; for example, session 5 with rank 12 becomes {start, 12, 5}.
    ParallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            keys[i] = {items[i]->StartTime, clientRanks[i], static_cast<std::uint32_t>(i)};
    });
    ArrangeSorted(SortedOrder(keys));
}

std::vector<std::uint32_t> TSessionList::SortedOrder(std::span<TSessionSortKey> keys) {
    // Sorts the keys themselves over the inclusive range 0 to size-1, by start time and then by
    // rank, so sorting never touches sessions or clients.
    QuickSortValuesInParallel(keys.data(), 0, static_cast<int>(keys.size()) - 1,
                              [](const TSessionSortKey& a, const TSessionSortKey& b) {
                                  if (const int byTime = CompareTimes(a.Start, b.Start))
                                      return byTime;
                                  // Three-way comparison of the unsigned ranks without
                                  // subtraction, which would wrap for uint32 values.
                                  return (a.Client > b.Client) - (a.Client < b.Client);
                              });
    std::vector<std::uint32_t> order(keys.size());
    // order[i] becomes the old position of the session that belongs at position i.
    ParallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            order[i] = keys[i].Index;
    });
    return order;
}

void TSessionList::TakeOwnershipFrom(TSessionList& source) {
    // Both lists must own their sessions, because the store's blocks move along with them.
    if (!OwnsObjects() || !source.OwnsObjects())
        throw std::logic_error("only an owning list takes over sessions, from an owning list");
    // A transfer to itself does nothing; the swap below would otherwise empty the list first.
    if (&source == this)
        return;
    std::vector<TSessionItem*> sessions;
    // The swap leaves the source's pointer vector empty, so its destructor's Clear deletes
    // nothing.
    sessions.swap(source.Pointers());
    store_.TakeFrom(source.store_);
    // MarkSorted(false) lets the raw append skip the sorted order, and SetSorted(true) afterwards
    // re-sorts the combined list if it was sorted; an unsorted list keeps its own sessions
    // followed by the source's.
    const bool wasSorted = Sorted();
    MarkSorted(false);
    auto& items = Pointers();
    items.insert(items.end(), sessions.begin(), sessions.end());
    if (wasSorted)
        SetSorted(true);
}

namespace {

// Where each block begins in the list when the list holds just the blocks' sessions in the blocks' order, as
// AppendNew leaves them; empty otherwise.
std::vector<std::size_t> StartsInList(const std::vector<TSessionItem*>& items,
                                      const std::vector<std::span<TSessionItem>>& blocks) {
    // Example: blocks of 3 and 2 sessions, listed in exactly that order, give starts {0, 3}; a
    // pointer out of place, a short list or extra items give an empty result.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (const std::span<TSessionItem> block : blocks) {
        starts.push_back(at);
        for (TSessionItem& session : block)
            if (at == items.size() || items[at++] != &session)
                return {};
    }
    return at == items.size() ? starts : std::vector<std::size_t>();
}

} // namespace

void TSessionList::ArrangeSorted(std::span<const std::uint32_t> order) {
    auto& items = Pointers();
    if (order.size() != items.size())
        throw std::logic_error("one position per session");
    // Checks that order is a permutation, with each source position in range and used once; a
    // repeat or an out-of-range value throws before any pointer moves.
    std::vector<bool> placed(order.size());
    for (const std::uint32_t from : order) {
        if (from >= placed.size() || placed[from])
            throw std::logic_error("the order must name each session once");
        placed[from] = true;
    }
    const std::vector<std::span<TSessionItem>> blocks = store_.Blocks();
    // When positions map straight onto blocks, each new pointer is computed from the store instead
    // of from a copy of the old vector.
    if (const std::vector<std::size_t> starts = StartsInList(items, blocks); !starts.empty()) {
        // The sessions are found again in the store's blocks, so the list needs no copy of itself: a load's
        // sets are arranged near the peak of its memory.
        ParallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                // upper_bound gives the first block start past order[i], and one back is its
                // block; for example, with starts {0, 3} and order[i] 4 this is block 1, offset 1,
                // so blocks[1][1].
                const std::size_t block =
                    static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), order[i]) -
                                             starts.begin()) -
                    1;
                items[i] = &blocks[block][order[i] - starts[block]];
            }
        });
    } else {
        // The old pointers are copied first because items is overwritten in place while later
        // positions still read from it.
        const std::vector<TSessionItem*> unsorted = items;
        ParallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                items[i] = unsorted[order[i]];
        });
    }
    // Marks the list sorted without comparing items; the order is taken as already correct.
    MarkSorted(true);
}

std::span<TSessionItem> TSessionList::AppendNew(std::size_t count) {
    // New sessions go only to an owning, unsorted list, since their pointers are appended in
    // creation order rather than in sorted place.
    if (!OwnsObjects() || Sorted())
        throw std::logic_error("new sessions are appended to an owning list that is not sorted");
    auto& items = Pointers();
    // Reserving first means the push_backs below do not reallocate.
    items.reserve(items.size() + count);
    const std::span<TSessionItem> sessions = store_.Create(count);
    for (TSessionItem& session : sessions)
        items.push_back(&session);
    return sessions;
}

// Visitor ID, then creation serial, then start time; serials keep the order the same whatever the
// allocation addresses are.
int TSessionListByCipUseragentTime::Compare(const TSessionItem& a, const TSessionItem& b) const {
    if (const int byVisitor = CompareVisitorIDs(a.VisitorID, b.VisitorID))
        return byVisitor;
    if (const int byClient = CompareClientIdentities(a.Client, b.Client))
        return byClient;
    return CompareTimes(a.StartTime, b.StartTime);
}

// Visitor ID text, then start time; the client is not compared, so sessions with equal ID and time
// compare equal.
int TSessionListByVisitorID::Compare(const TSessionItem& a, const TSessionItem& b) const {
    if (const int byVisitor = CompareVisitorIDs(a.VisitorID, b.VisitorID))
        return byVisitor;
    return CompareTimes(a.StartTime, b.StartTime);
}

} // namespace qfo
