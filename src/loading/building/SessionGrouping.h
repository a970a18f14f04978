#pragma once

#include "platform/LargeAllocator.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qfo {

// One accepted line as the session passes see it. Items are given as numbers: the client's creation serial,
// and the ranks of its visitor ID and resolution in their lists. A seed made without a value is left
// unwritten (TSessionSeed{} is all zeros), so that a load's millions of seeds take the first touch of their
// pages on the threads that fill them, side by side.
struct TSessionSeed {
    std::int64_t Millis; // the hit's time
    std::uint32_t Client;
    std::uint32_t VisitorID;
    std::uint32_t Resolution;
    std::uint8_t Tagged;
    std::uint8_t HasCookie;
};

// A session of one set: where its seeds are in the set's member list, and its identity. Like a seed, a group
// made without a value is left unwritten (TSessionGroup{} is all zeros).
struct TSessionGroup {
    std::uint32_t Begin; // its seeds are the set's Members[Begin, End), in the order they joined
    std::uint32_t End;
    std::uint32_t First;  // the seed whose start time and client the session has
    std::uint32_t Client; // that seed's client
    std::uint32_t VisitorID;
    std::uint32_t Resolution;
    std::uint8_t Tagged;
    std::uint8_t HasCookie;
    // A client-set session whose seeds are those of one time-out session, in the same order.
    std::uint8_t OneTimed;
};

// The sessions of one set and their seeds, one after another.
struct TSessionSet {
    TLargeVector<TSessionGroup> Groups;
    TLargeVector<std::uint32_t> Members; // seed indexes

    std::span<const std::uint32_t> MembersOf(const TSessionGroup& group) const {
        return std::span<const std::uint32_t>(Members).subspan(group.Begin, group.End - group.Begin);
    }
};

struct TSessionGrouping {
    std::uint32_t NoVisitorID = 0;       // the rank of "-"
    std::uint32_t UnknownResolution = 0; // the rank of "[ Unknown ]"
    std::int64_t TimeoutMinutes = 30;
    bool SecondPass = false; // some line carried a visitor ID
};

struct TSessionSets {
    TSessionSet Timed;                // by client (or known visitor ID) and time-out, in order of completion
    TSessionSet Client;               // by client alone, then regrouped by known visitor ID
    std::size_t FirstPassClients = 0; // client sessions before the second pass regrouped them
};

// Both session sets of the seeds. The seeds are taken in the order of visitor ID, client, time and arrival,
// so that one visitor's lines of one client stand together in time order; only neighbours join:
// - time-out set: a seed joins the running session when both carry the same known visitor ID, or when they
//   have the same client and no two different visitor IDs; in both cases only when it starts less than
//   the time-out (whole minutes, truncated) from the running session's last hit;
// - client set: a seed that starts no new time-out session still joins the running client session when it
//   has the same client or the same known visitor ID. A session takes the visitor ID, resolution, tag and
//   cookie marks it lacks from the seeds that join it through the time-out rule;
// - second pass: client sessions with the same known visitor ID join, whatever their clients and times.
TSessionSets GroupSessions(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules);
// The same with the first pass cut into at most `firstPassParts` parts that run side by side: the sets do not
// depend on the count.
TSessionSets GroupSessions(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules,
                           std::size_t firstPassParts);
// The same, taking the seeds: they go back before the client set's members, a copy of the time-out set's
// when there is no second pass, take their room (the end of the grouping is the highest point of a load's
// memory until then).
TSessionSets GroupSessions(TLargeVector<TSessionSeed> seeds, const TSessionGrouping& rules);

// Whole minutes between two times in milliseconds, truncated.
std::int64_t MinutesBetween(std::int64_t a, std::int64_t b);

} // namespace qfo
