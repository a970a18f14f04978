#pragma once

#include "model/DomainItem.h"
#include "model/Session.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qfo {

// What counting a session reads beyond the session itself.
enum class TSessionReach {
    // Its client (its place) and its first hit (its agent, referrer, user): most reports' keys.
    ClientAndFirstHit,
    // Every one of its hits (their files, queries), and not its client.
    EveryHit,
    // Nothing beyond the session: a report keyed by what the session holds itself (a client's handle).
    SessionAlone,
};

// Asks for what counting a session reads, ahead of the session at `at`: a report's key is reached through
// the session's client or its hits, each one cache miss after another on a large model. Each stage reads
// only what the stage before asked for, a few sessions earlier, so no stage waits for memory itself. Forced
// inline: the compiler takes a function of prefetches alone for one without effects and drops its calls.
[[gnu::always_inline]] inline void
FetchSessionsAhead(const std::vector<TSessionItem*>& sessions, std::size_t at,
                   TSessionReach reach = TSessionReach::ClientAndFirstHit) {
    constexpr std::size_t SessionsAhead = 24;
    constexpr std::size_t ReachesAhead = 16;
    constexpr std::size_t PlacesAhead = 8;
    // A long session (a robot's crawl) is asked for by its first hits only: all of them would push out of
    // the caches what the sessions in between asked for.
    constexpr int HitsAsked = 8;
    if (at + SessionsAhead < sessions.size()) {
        const auto* session = reinterpret_cast<const char*>(sessions[at + SessionsAhead]);
        __builtin_prefetch(session);
        __builtin_prefetch(session + sizeof(TSessionItem) - 1);
    }
    if (reach == TSessionReach::SessionAlone)
        return;
    if (at + ReachesAhead < sessions.size()) {
        const TSessionItem& session = *sessions[at + ReachesAhead];
        // Finding the client's address reads the clients' handle table, itself a cache miss: only a report
        // that reads the client pays for it.
        if (reach == TSessionReach::ClientAndFirstHit)
            __builtin_prefetch(session.Client.Get());
        session.Hits.FetchNumbers();
    }
    if (at + PlacesAhead < sessions.size()) {
        const TSessionItem& session = *sessions[at + PlacesAhead];
        if (reach == TSessionReach::EveryHit) {
            const int asked = std::min(session.Hits.Count(), HitsAsked);
            for (int hit = 0; hit < asked; ++hit)
                __builtin_prefetch(session.Hits.begin()[hit]);
            return;
        }
        if (const TDomainItem* client = session.Client)
            __builtin_prefetch(client->City);
        if (session.Hits.Count())
            __builtin_prefetch(*session.Hits.begin());
    }
}

} // namespace qfo
