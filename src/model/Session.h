#pragma once

#include "model/ArrayOfBoolean.h"
#include "model/ByteCount.h"
#include "model/ItemRef.h"
#include "model/LogList.h"

#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qfo {

class TCsUriStemItem;
class TCsUriStemList;
class TCsUserAgentItem;
class TDomainItem;
class TOperatingSystemItem;
class TPathItem;
class TQuarryModel;
class TRefererItem;
class TResolutionItem;
class TSessionList;
class TTimeSpentItem;
class TUserAgentItem;
class TUserItem;
class TVisitorIDItem;

// Robot verdicts of a session.
enum : std::uint8_t { RobotUndecided = 0, RobotHuman = 1, RobotYes = 2 };

// The visit of one client: its hits and the figures that reports filter and aggregate on. Figures are
// computed once (Calculate, when the session builder finishes the session) and cached; the two that depend
// on the session set (duration and time spent) are cached once per set mode. What depends on the model the
// session belongs to (its set mode, special items and lists) is read from the model the caller hands in.
//
// Memory: two sessions exist per few hits (one in each set), so fields are packed, item references are
// 32-bit handles (ItemRef.h), the goal flags and the bytes take 32 bits each (what few sessions need beyond
// that is kept beside them) and the hit list holds a one-hit session without a heap block. The entry
// referrer, operating system, browser and user are not kept: each is the first fitting value among the
// hits, found again on each request (usually at the first hit) from hits that never change.
class TSessionItem {
public:
    TSessionItem() = default;
    TSessionItem(const TSessionItem&) = delete;
    TSessionItem& operator=(const TSessionItem&) = delete;
    // Deleting a session ends it; its memory goes back too unless the session lives in a session store
    // (SessionStore.h), whose blocks go as a whole.
    static void operator delete(TSessionItem* session, std::destroying_delete_t);
    static void* operator new(std::size_t size);
    // Frees what operator new gave when a construction fails.
    static void operator delete(void* memory);

    // A new client-set session with the identity and hits of the source, appended to the list (which owns
    // it); every hit gets it as its ClientSession.
    static TSessionItem* CreateFrom(const TSessionItem& source, TSessionList& list);

    // Sorts the hits, then computes the kept figures in this order: counts, speed, duration, bytes, path.
    // Also gives back the unused room of the hit list.
    void Calculate(TQuarryModel& model);
    // Calculate without the path, which interns: it touches only the session and reads its hits, so
    // sessions may run it on several threads (ParallelFor.h). With pathStems it appends the path's stems
    // there (GetPathStems, mode 0) in the same pass over the hits. GetPath then completes Calculate.
    void CalculateFigures(const TQuarryModel& model, std::vector<TCsUriStemItem*>* pathStems = nullptr);
    // CalculateFigures and the path for a session whose hits are those of the time-out session `same`, in the
    // same order (its list shares theirs): the figures are the same session's, taken over; only the duration,
    // which depends on the session each hit has in the current set mode, is computed again in the client set
    // mode.
    void TakeFiguresOf(const TSessionItem& same, const TQuarryModel& model);

    // Distinct page, file and image stems; computed with all counts when not yet known.
    int GetPageCount();
    int GetFileCount();
    int GetImageCount();
    // Distinct stems of every kind.
    int GetStemCount();
    // Bytes sent (a session of zero bytes sums again on each call).
    std::uint64_t GetBytes();
    // KB per second over the logged time taken; 0 without logged time.
    float GetSpeed();
    // Days, for the current set mode.
    double GetDuration(const TQuarryModel& model);
    TTimeSpentItem* GetTimeSpent(const TQuarryModel& model);
    TDateTime GetLastHitTime(const TQuarryModel& model) const;
    // The entry referrer: the first that does not come from the own site, "[ Direct ]" when there is none.
    TRefererItem* GetReferer(const TQuarryModel& model) const;
    // The first known value among the hits, else the model's unknown (or "-") item.
    TOperatingSystemItem* GetOperatingSystem(const TQuarryModel& model) const;
    TUserAgentItem* GetUserAgent(const TQuarryModel& model) const;
    TUserItem* GetUser(const TQuarryModel& model) const;
    // The raw user agent of the first hit.
    TCsUserAgentItem* GetCsUserAgent() const;
    // Page and file stems in hit order without immediate repeats: mode 0 all, 1 the first n, 2 the last n.
    void GetPathStems(std::vector<TCsUriStemItem*>& stems, int mode, int n) const;
    // Path := the model's path of the mode-0 stems.
    TPathItem* GetPath(TQuarryModel& model);
    const TIPAddress& GetIP() const;
    // Whether a hit's stem is one of the list's items.
    bool VisitedAny(const TCsUriStemList& stems) const;
    // Whether every pattern matches some hit's stem (plain class bit); true for no patterns.
    bool VisitedAll(const std::vector<std::string>& patterns) const;
    // Copies the identity of the source and appends its hits.
    void Assign(const TSessionItem& source);
    // The robot verdict, decided once (see Session.cpp). A robot session marks its client, which sends every
    // session of that client back to undecided; TQuarryModel::DecideRobotStates runs this to its end. It
    // reads and writes only the session (its figure caches too) and its client, and reads the spider verdict
    // of its first hit's agent: sessions of different clients may decide on several threads once the agents
    // are decided.
    bool IsRobot(TQuarryModel& model);
    void ResetRobotState() { RobotState = RobotUndecided; }

    TLogList Hits; // refers to the hits; the model's hit list owns them
    TDateTime StartTime = 0;
    double TimedDuration = -1;  // days in the time-out set mode, -1 = not computed
    double ClientDuration = -1; // days in the client set mode
    TArrayOfBoolean GoalFlags;  // one per goal, set by goal evaluation
    TByteCount Bytes;           // 0 = not computed
    float Speed = -1;           // KB per second, -1 = not computed
    TItemRef<TDomainItem> Client;
    TItemRef<TPathItem> Path;
    TItemRef<TVisitorIDItem> VisitorID;   // the model's "-" item when none
    TItemRef<TResolutionItem> Resolution; // the model's "[ Unknown ]" item when none
    std::uint8_t RobotState = RobotUndecided;
    std::uint8_t Tagged = 0;    // a page-tag hit carried parameters
    std::uint8_t HasCookie = 0; // a hit carried a cookie or a tag visitor ID

private:
    friend class TSessionStore;

    // Distinct stems of each class.
    struct TStemCounts {
        int Pages = 0;
        int Files = 0;
        int Images = 0;
        int Stems = 0;
    };
    // A kept count is 16 bits: a session of more distinct stems (a crawl of a large site) keeps none and
    // counts again on each request, which spares every other session 8 bytes.
    static constexpr std::uint16_t NotCounted = 0xFFFF;
    static constexpr std::uint16_t TooManyToKeep = 0xFFFE;

    // The kept counts, counted first when not known yet.
    TStemCounts GetCounts();
    TStemCounts CountHitStems();
    // The counts from the handles of the hits' stems, which it may sort; kept when they fit.
    TStemCounts CountStems(std::span<std::uint32_t> stems);
    bool DecideRobot(TQuarryModel& model);
    // The referrer of the first hit not from the own site (of the first hit when every hit is), and whether
    // there was such a hit. The session has hits.
    std::pair<TRefererItem*, bool> FirstForeignReferer(const TQuarryModel& model) const;
    // Whether the entry referrer (GetReferer) has a search phrase.
    bool EntryHasPhrase(const TQuarryModel& model) const;
    // The bytes, speed, stem ratio or robots.txt test fires.
    bool HasOwnRobotSigns(const TQuarryModel& model);

    bool inStore_ = false; // made by a session store, which owns its memory (fits the fields' padding)
    std::uint16_t pageCount_ = NotCounted;
    std::uint16_t fileCount_ = NotCounted;
    std::uint16_t imageCount_ = NotCounted;
    std::uint16_t stemCount_ = NotCounted;
};

static_assert(sizeof(TSessionItem) == TSessionDirectory::SessionBytes, "session references step by the size");

// The client-set sessions are sessions like the others.
using SI = TSessionItem;

} // namespace qfo
