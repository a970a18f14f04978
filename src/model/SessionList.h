#pragma once

#include "model/Session.h"
#include "model/SessionStore.h"
#include "model/SortedObjectList.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qfo {

// What the report order compares, side by side so that sorting never visits a session or a client: the start
// time and the client's rank (ranks order clients as TSessionList::Compare does). Index names the session.
// Made without a value, a key is left unwritten (TSessionSortKey{} is all zeros), so that a set's keys take
// the first touch of their pages on the threads that fill them.
struct TSessionSortKey {
    TDateTime Start;
    std::uint32_t Client;
    std::uint32_t Index;
};

// Sessions in report order: start time (equal within one second), then client as the client list orders
// them (addresses by CompareIPs before host names, which compare ignoring case). The model's two sets own
// their sessions; every other session list refers to them.
class TSessionList : public TSortedObjectList<TSessionItem> {
public:
    using TSortedObjectList::TSortedObjectList;
    // The sessions go before the room that holds them.
    ~TSessionList() override { Clear(); }

    int Compare(const TSessionItem& a, const TSessionItem& b) const override;

    // Add to the destination the sessions of that client that start at that time (within one second).
    void FindByIP(TSessionList& destination, const TIPAddress& address, TDateTime time) const;
    void FindByHost(TSessionList& destination, std::string_view hostName, TDateTime time) const;

    // The earliest start and the latest hit time (in the model's set mode) of all sessions; today's date for
    // an empty list.
    TDateTime GetFirstTime() const;
    TDateTime GetLastTime(const TQuarryModel& model) const;

    // Sorts as SetSorted(true) does, with the same quicksort, reading each session's client as a rank:
    // clientRanks[i] belongs to the session at position i, and ranks order clients as Compare does.
    void SortWithClientRanks(std::span<const std::uint32_t> clientRanks);
    // The keys' Index values in the order that quicksort gives the keys: the order SortWithClientRanks gives
    // the sessions they name, as ArrangeSorted takes it. The keys are left in that order.
    static std::vector<std::uint32_t> SortedOrder(std::span<TSessionSortKey> keys);

    // Owning lists: take over the source's sessions in the source's order (sorted afterwards when Sorted),
    // and the room they live in; the source is left empty and frees nothing.
    void TakeOwnershipFrom(TSessionList& source);
    // An owning list that is not Sorted: appends count new sessions, made side by side in room the list
    // keeps, so that they cost no heap block each. They may be filled on several threads.
    std::span<TSessionItem> AppendNew(std::size_t count);
    // Puts the sessions in the given order and marks the list Sorted: order[i] is the present position of the
    // session that goes to position i, as SortKeys left the keys of the sessions in their present order.
    void ArrangeSorted(std::span<const std::uint32_t> order);

protected:
    // Sessions equal to a probe made of a start time and a client key, found as CopyRange finds them.
    template <class ItemVersusProbe>
    void AddEqual(TSessionList& destination, ItemVersusProbe itemVersusProbe) const;

private:
    TSessionStore store_;
};

// The order of the first pass of session building: visitor ID, client, start time. It only has to bring
// the one-hit sessions of one visitor ID and client together in time order: visitor IDs compare by their
// text and clients by their creation serial, never by address, so the order is the same on every run.
class TSessionListByCipUseragentTime : public TSessionList {
public:
    using TSessionList::TSessionList;
    int Compare(const TSessionItem& a, const TSessionItem& b) const override;
};

// The order of the second pass: visitor ID text (byte order, as interned), then start time.
class TSessionListByVisitorID : public TSessionList {
public:
    using TSessionList::TSessionList;
    int Compare(const TSessionItem& a, const TSessionItem& b) const override;
};

} // namespace qfo
