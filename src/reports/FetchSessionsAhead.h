#pragma once

#include "model/DomainItem.h"
#include "model/Session.h"

#include <cstddef>
#include <vector>

namespace qfo {

// Asks for what counting a session usually reads, ahead of the session at `at`: a report's key is mostly
// reached through the session's client (its place) or its first hit (its agent, referrer, user), each one
// cache miss after another on a large model. Each stage reads only what the stage before asked for, a few
// sessions earlier, so no stage waits for memory itself. Forced inline: the compiler takes a function of
// prefetches alone for one without effects and drops its calls.
[[gnu::always_inline]] inline void FetchSessionsAhead(const std::vector<TSessionItem*>& sessions,
                                                      std::size_t at) {
    constexpr std::size_t SessionsAhead = 24;
    constexpr std::size_t ReachesAhead = 16;
    constexpr std::size_t PlacesAhead = 8;
    if (at + SessionsAhead < sessions.size()) {
        const auto* session = reinterpret_cast<const char*>(sessions[at + SessionsAhead]);
        __builtin_prefetch(session);
        __builtin_prefetch(session + sizeof(TSessionItem) - 1);
    }
    if (at + ReachesAhead < sessions.size()) {
        const TSessionItem& session = *sessions[at + ReachesAhead];
        __builtin_prefetch(session.Client.Get());
        session.Hits.FetchNumbers();
    }
    if (at + PlacesAhead < sessions.size()) {
        const TSessionItem& session = *sessions[at + PlacesAhead];
        if (const TDomainItem* client = session.Client)
            __builtin_prefetch(client->City);
        if (session.Hits.Count())
            __builtin_prefetch(*session.Hits.begin());
    }
}

} // namespace qfo
