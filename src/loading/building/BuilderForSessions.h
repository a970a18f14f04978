#pragma once

#include "loading/building/OneHitSession.h"
#include "loading/building/SessionGrouping.h"
#include "platform/Tasks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

class TProgressSink;
class TQuarryModel;
class TSessionList;
struct TLogItem;

// Sessions are made side by side a round at a time, and the paths new to a round are added after it: a
// round ends at this many sessions or hits, whichever comes first.
struct TSessionRoundSize {
    std::size_t Sessions = 65'536;
    std::size_t Hits = std::size_t{1} << 20;
};

// The model's two session sets, made at the end of a load from its one-hit sessions. Each session is
// finished (Calculate) once, after its last hit joined; time-out sessions are finished before the client
// sessions that hold their hits.
class TBuilderForSessions {
public:
    explicit TBuilderForSessions(TProgressSink* progress, TSessionRoundSize roundSize = {})
        : progress_(progress)
        , roundSize_(roundSize) {}

    // Starts grouping the one-hit sessions (which it empties) with the time-out of minutes on the shared
    // pool. There is one line per hit of the model, in its order; the model's interning lists must be in
    // their final order. The hits must stay as they are until BuildSessions.
    void StartGrouping(const TQuarryModel& model, TOneHitSessions& oneHitSessions, int timeoutMinutes);
    // Notes the own site's referrer groups and makes both sets from the grouping once it is done. The
    // model's interning lists must be in their final order. Once both sets are made and in order, next runs
    // on this thread while the last sessions' paths are still being added: it must read no session's path.
    void BuildSessions(
        TQuarryModel& model, const std::vector<std::string>& ownHosts,
        const std::function<void()>& next = [] {});

    std::unique_ptr<TSessionList> TimedSessions;
    std::unique_ptr<TSessionList> ClientSessions;
    // The room that the sessions' hit lists hold their hits in; it must outlive the sessions.
    std::vector<std::unique_ptr<std::uint32_t[]>> HitBlocks;

private:
    class TPassSteps;
    class TSetMaker;

    TProgressSink* progress_;
    TSessionRoundSize roundSize_;
    std::size_t hitCount_ = 0;
    TSessionGrouping rules_;
    TSessionSets sets_;
    TTask grouping_;
};

} // namespace qfo
