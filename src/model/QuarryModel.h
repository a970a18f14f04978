#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qfo {

class TCityList;
class TCountryList;
class TCsUriQueryList;
class TCsUriQueryPartList;
class TCsUriStemItem;
class TCsUriStemList;
class TCsUserAgentList;
class TDomainItem;
class TDomainList;
class TGoalList;
class THitStore;
struct TLogItem;
class TOperatingSystemItem;
class TOperatingSystemList;
class TPathList;
class TRefererGroupList;
class TRefererItem;
class TRefererList;
class TRegionList;
class TResolutionItem;
class TResolutionList;
class TSearchEngineDescriptorList;
class TSearchEnginePhraseList;
class TSearchEngineWordList;
class TSessionItem;
class TSessionList;
class TTimeSpentList;
class TUserAgentItem;
class TUserAgentList;
class TUserItem;
class TUserList;
class TVisitorIDItem;
class TVisitorIDList;

// Everything one load produces: the hits, both session sets and the current one, every interning list, the
// lists of the current analysis and the special items that stand for missing values. The lists are made by
// CreateLists (the hit builder does it for a load); the model owns and frees them all except Sessions (a
// second reference to one of the sets), Cities and OwnSiteGroups (which refer to items of other lists) and
// Goals (the main window's).
class TQuarryModel {
public:
    TQuarryModel();
    ~TQuarryModel();
    TQuarryModel(const TQuarryModel&) = delete;
    TQuarryModel& operator=(const TQuarryModel&) = delete;

    // Every list, empty, sorted as a load fills it (all interning lists but paths, operating systems and
    // browsers); no session set is chosen yet.
    void CreateLists();
    // The special items, in this order: the two referrers with their groups, the operating system, the
    // browser, the user, the resolution, the visitor ID; then the empty own-site group list.
    void CreateSpecialItems();

    // Hands over the two session sets at the end of a load: both become Sorted, and the time-out set is
    // the current one. hitBlocks: room that the sessions' hit lists hold all their hits in (HoldIn), or in
    // place; without them, the lists are packed into a block of the model's.
    void AdoptSessionSets(std::unique_ptr<TSessionList> timed, std::unique_ptr<TSessionList> client,
                          std::vector<std::unique_ptr<std::uint32_t[]>> hitBlocks = {});

    // Each client's position in the sorted client list, by creation serial (NoClientRank where no listed
    // client has that serial); empty while the list is not in its order. Ranks order clients as sessions
    // compare them.
    std::vector<std::uint32_t> ClientRanksBySerial() const;
    static constexpr std::uint32_t NoClientRank = ~0u;

    // Start of the first and last hit time of the current set; today's date when it is empty or not set.
    TDateTime GetFirstDate() const;
    TDateTime GetLastDate() const;
    // Every raw agent's spider state, every session's robot state in both sets and every client's robot
    // state go back to undecided.
    void ResetRobotStates();
    // Decides the robot verdict of every session of both sets, until no verdict changes: a robot session
    // marks its client, and the sessions of a newly marked client decide again. Run after each load, and
    // after ResetRobotStates, so that reports never meet an undecided session.
    void DecideRobotStates();
    // ResetRobotStates, then DecideRobotStates: after the spider lists change or resolving ends.
    void ReclassifyRobots();
    // Sends every session of the client, in both sets, back to undecided.
    void ResetRobotStatesOfClient(const TDomainItem& client);
    // Marks the client a robot; when that is new, every session of the client in this model goes back to
    // undecided.
    void MarkRobotClient(TDomainItem& client);

    // Whether figures that depend on the session set use the time-out set: when it is current, and while
    // no set is chosen yet (during session building).
    bool IsTimedMode() const { return Sessions == TimedSessions.get(); }

    std::unique_ptr<THitStore> Hits;              // owns the hits; reading order
    TSessionList* Sessions = nullptr;             // the current set: TimedSessions or ClientSessions
    std::unique_ptr<TSessionList> TimedSessions;  // by client and time-out
    std::unique_ptr<TSessionList> ClientSessions; // by client alone
    std::unique_ptr<TDomainList> Domains;
    std::unique_ptr<TCsUriStemList> Stems;
    std::unique_ptr<TCsUriStemList> Directories;
    std::unique_ptr<TCsUriQueryList> Queries;
    std::unique_ptr<TCsUriQueryPartList> QueryParts;
    std::unique_ptr<TCsUriStemList> FileTypes;
    std::unique_ptr<TCsUserAgentList> CsUserAgents;
    std::unique_ptr<TUserList> Users;
    std::unique_ptr<TRefererList> Referers;
    std::unique_ptr<TRefererGroupList> RefererGroups;
    std::unique_ptr<TCountryList> Countries;
    std::unique_ptr<TRegionList> Regions;
    std::unique_ptr<TCityList> Cities; // refers to the cities of the geo-location table
    std::unique_ptr<TSearchEngineDescriptorList> SearchEngines;
    std::unique_ptr<TSearchEnginePhraseList> SearchPhrases;
    std::unique_ptr<TSearchEngineWordList> SearchWords;
    std::unique_ptr<TPathList> Paths;
    std::unique_ptr<TOperatingSystemList> OperatingSystems;
    std::unique_ptr<TUserAgentList> Browsers;
    std::unique_ptr<TVisitorIDList> VisitorIDs;
    std::unique_ptr<TResolutionList> Resolutions;
    std::unique_ptr<TTimeSpentList> TimeSpent;
    TGoalList* Goals = nullptr;                             // the main window's
    TRefererItem* DirectReferer = nullptr;                  // "[ Direct ]", a member of Referers
    TRefererItem* UnknownReferer = nullptr;                 // "[ Unknown ]", a member of Referers
    std::unique_ptr<TRefererGroupList> OwnSiteGroups;       // refers to the groups of the own site's hosts
    TOperatingSystemItem* UnknownOperatingSystem = nullptr; // named after row 0 of OSPatternList
    TUserAgentItem* UnknownBrowser = nullptr;               // named after row 0 of BrowserPatternList
    TUserItem* NoUser = nullptr;                            // "-"
    TResolutionItem* UnknownResolution = nullptr;           // "[ Unknown ]"
    TVisitorIDItem* NoVisitorID = nullptr;                  // "-"
    TCsUriStemItem* TagImageStem = nullptr; // "/qfo_log/qfo_log.gif" once a hit of it was read
    bool HasBytes = false;                  // some hit of the load had a non-zero byte count

private:
    // Moves the hit lists of both sets that have a heap block of their own into one block per set, so that a
    // session's hits cost no heap block of their own.
    void PackHitLists();
    void SortSessionSets();
    void SortSessionSet(TSessionList& set, const std::vector<std::uint32_t>& rankBySerial) const;

    // The first start and last hit time of a session set, found once per set and size: every report's date
    // page asks for them, and the last hit time visits every session's hits.
    struct TSetSpan {
        const TSessionList* Set = nullptr;
        int Count = 0;
        TDateTime First = 0;
        TDateTime Last = 0;
    };
    const TSetSpan& SpanOf(const TSessionList& set) const;
    mutable TSetSpan span_;

    // The blocks that hold the sessions' hit lists; freed after the sessions.
    std::vector<std::unique_ptr<std::uint32_t[]>> hitListBlocks_;
    // While DecideRobotStates runs: its sessions, and which of them marked clients sent back to undecided.
    struct TRobotRun;
    std::unique_ptr<TRobotRun> robotRun_;
};

// The one model; nil before the first load.
extern std::unique_ptr<TQuarryModel> CurrentModel;

} // namespace qfo
