#include "model/QuarryModel.h"

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/IDList.h"
#include "model/LocationList.h"
#include "model/LogList.h"
#include "model/ParallelFor.h"
#include "model/Path.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/SearchEngine.h"
#include "model/SessionList.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "platform/OnExit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>
#include <string_view>

namespace qfo {

std::unique_ptr<TQuarryModel> CurrentModel;

namespace {

constexpr std::uint32_t NoRank = ~0u;
constexpr std::string_view UnknownText = "[ Unknown ]";

std::string_view FirstRowName(const TIDListList& patterns) {
    return patterns.Count() ? std::string_view(patterns.GetItem(0)->Name) : UnknownText;
}

template <class Visit>
void ForEachSession(const TQuarryModel& model, Visit visit) {
    for (const TSessionList* set : {model.TimedSessions.get(), model.ClientSessions.get()})
        if (set)
            for (TSessionItem* session : *set)
                visit(*session);
}

// Clients send their sessions back to undecided through this when they become robots.
void ResetSessionsOfClient(TDomainItem& client) {
    if (CurrentModel)
        CurrentModel->ResetRobotStatesOfClient(client);
}

} // namespace

// The sessions of both sets in their order, each one's client, and the sessions by their client's serial
// number (dense, so the index is a counting sort; clients made outside the client list may share a serial
// and are told apart by identity). Marking a client sends its sessions back to undecided: their indexes are
// collected in Reset.
struct TQuarryModel::TRobotRun {
    std::vector<TSessionItem*> Sessions;
    std::vector<TDomainItem*> Clients;
    std::vector<std::uint32_t> Starts; // the sessions of serial s: BySerial[Starts[s], Starts[s + 1])
    std::vector<std::uint32_t> BySerial;
    std::vector<std::uint32_t> Reset;

    void Index(const std::vector<std::uint32_t>& serials) {
        for (const std::uint32_t serial : serials) {
            if (serial == NoRank)
                continue;
            if (serial + std::size_t{2} > Starts.size())
                Starts.resize(serial + std::size_t{2}, 0);
            ++Starts[serial + 1];
        }
        for (std::size_t i = 1; i < Starts.size(); ++i)
            Starts[i] += Starts[i - 1];
        BySerial.resize(Starts.empty() ? 0 : Starts.back());
        std::vector<std::uint32_t> next(Starts);
        for (std::uint32_t i = 0; i < serials.size(); ++i)
            if (serials[i] != NoRank)
                BySerial[next[serials[i]]++] = i;
    }
};

TQuarryModel::TQuarryModel() {
    SetResetClientSessions(&ResetSessionsOfClient);
}

// Lists go in a fixed order: the items that sessions and hits refer to first, then the sessions, then the
// hits.
TQuarryModel::~TQuarryModel() {
    Countries.reset();
    Regions.reset();
    Cities.reset();
    Browsers.reset();
    VisitorIDs.reset();
    Resolutions.reset();
    TimeSpent.reset();
    OperatingSystems.reset();
    Paths.reset();
    SearchWords.reset();
    SearchPhrases.reset();
    SearchEngines.reset();
    RefererGroups.reset();
    Referers.reset();
    Users.reset();
    CsUserAgents.reset();
    Stems.reset();
    Directories.reset();
    Queries.reset();
    QueryParts.reset();
    FileTypes.reset();
    Domains.reset();
    Sessions = nullptr;
    TimedSessions.reset();
    ClientSessions.reset();
    Hits.reset();
    OwnSiteGroups.reset();
    hitListBlocks_.clear();
}

void TQuarryModel::CreateLists() {
    Hits = std::make_unique<TLogListByRealTime>(TOwnership::Owns);
    Domains = std::make_unique<TDomainList>();
    Stems = std::make_unique<TCsUriStemList>();
    Directories = std::make_unique<TCsUriStemList>();
    Queries = std::make_unique<TCsUriQueryList>();
    QueryParts = std::make_unique<TCsUriQueryPartList>();
    FileTypes = std::make_unique<TCsUriStemList>();
    CsUserAgents = std::make_unique<TCsUserAgentList>();
    Users = std::make_unique<TUserList>();
    Referers = std::make_unique<TRefererList>();
    RefererGroups = std::make_unique<TRefererGroupList>();
    Countries = std::make_unique<TCountryList>();
    Regions = std::make_unique<TRegionList>();
    Cities = std::make_unique<TCityList>(TOwnership::Refers);
    SearchEngines = std::make_unique<TSearchEngineDescriptorList>();
    SearchPhrases = std::make_unique<TSearchEnginePhraseList>();
    SearchWords = std::make_unique<TSearchEngineWordList>();
    Paths = std::make_unique<TPathList>();
    OperatingSystems = std::make_unique<TOperatingSystemList>();
    Browsers = std::make_unique<TUserAgentList>();
    VisitorIDs = std::make_unique<TVisitorIDList>();
    Resolutions = std::make_unique<TResolutionList>();
    TimeSpent = std::make_unique<TTimeSpentList>();
    Domains->SetSorted(true);
    Stems->SetSorted(true);
    Directories->SetSorted(true);
    Queries->SetSorted(true);
    QueryParts->SetSorted(true);
    FileTypes->SetSorted(true);
    CsUserAgents->SetSorted(true);
    Users->SetSorted(true);
    Referers->SetSorted(true);
    RefererGroups->SetSorted(true);
    Countries->SetSorted(true);
    Regions->SetSorted(true);
    Cities->SetSorted(true);
    SearchEngines->SetSorted(true);
    SearchPhrases->SetSorted(true);
    SearchWords->SetSorted(true);
    VisitorIDs->SetSorted(true);
    Resolutions->SetSorted(true);
    TimeSpent->SetSorted(true);
}

void TQuarryModel::CreateSpecialItems() {
    for (TRefererItem** special : {&DirectReferer, &UnknownReferer}) {
        const std::string_view text = special == &DirectReferer ? DirectRefererText : UnknownRefererText;
        *special = Referers->FindOrAddKey(text);
        (*special)->Group = RefererGroups->FindOrAddKey(text);
    }
    UnknownOperatingSystem = OperatingSystems->FindOrAddKey(FirstRowName(OSPatternList));
    UnknownBrowser = Browsers->FindOrAddKey(FirstRowName(BrowserPatternList));
    NoUser = Users->FindOrAddKey(NoUserText);
    UnknownResolution = Resolutions->FindOrAddKey(UnknownText);
    NoVisitorID = VisitorIDs->FindOrAddKey(NoVisitorIDText);
    OwnSiteGroups = std::make_unique<TRefererGroupList>(TOwnership::Refers);
}

void TQuarryModel::AdoptSessionSets(std::unique_ptr<TSessionList> timed, std::unique_ptr<TSessionList> client,
                                    std::vector<std::unique_ptr<TLogItem*[]>> hitBlocks) {
    for (auto& block : hitBlocks)
        hitListBlocks_.push_back(std::move(block));
    TimedSessions = std::move(timed);
    ClientSessions = std::move(client);
    SortSessionSets();
    Sessions = TimedSessions.get();
    PackHitLists();
}

// The sorted client list ranks the sessions' clients when each is one of its items (interned, so no two
// compare equal); otherwise the sessions compare their clients themselves.
void TQuarryModel::SortSessionSets() {
    std::vector<std::uint32_t> rankBySerial;
    if (Domains && Domains->Sorted() && !Domains->InBulk()) {
        const auto clients = Domains->begin();
        const std::size_t count = static_cast<std::size_t>(Domains->Count());
        std::atomic<std::uint32_t> highest = 0;
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            std::uint32_t partHighest = 0;
            for (std::size_t i = begin; i < end; ++i)
                partHighest = std::max(partHighest, clients[i]->Serial);
            for (std::uint32_t seen = highest;
                 seen < partHighest && !highest.compare_exchange_weak(seen, partHighest);)
                ;
        });
        if (count)
            rankBySerial.assign(highest + std::size_t{1}, NoRank);
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                rankBySerial[clients[i]->Serial] = static_cast<std::uint32_t>(i);
        });
    }
    // Each sort runs on a few threads.
    SortSessionSet(*TimedSessions, rankBySerial);
    SortSessionSet(*ClientSessions, rankBySerial);
}

void TQuarryModel::SortSessionSet(TSessionList& set, const std::vector<std::uint32_t>& rankBySerial) const {
    if (set.Sorted())
        return;
    std::vector<std::uint32_t> ranks(static_cast<std::size_t>(set.Count()));
    std::atomic<bool> ranked = true;
    ParallelFor(ranks.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && ranked; ++i) {
            const TDomainItem* client = set.begin()[i]->Client;
            const std::uint32_t rank =
                client && client->Serial < rankBySerial.size() ? rankBySerial[client->Serial] : NoRank;
            if (rank == NoRank || Domains->begin()[rank] != client)
                ranked = false;
            ranks[i] = rank;
        }
    });
    if (ranked)
        set.SortWithClientRanks(ranks);
    else
        set.SetSorted(true);
}

void TQuarryModel::PackHitLists() {
    for (const TSessionList* set : {TimedSessions.get(), ClientSessions.get()}) {
        std::size_t total = 0;
        for (const TSessionItem* session : *set)
            if (session->Hits.BytesReserved())
                total += static_cast<std::size_t>(session->Hits.Count());
        if (total == 0)
            continue;
        auto block = std::make_unique_for_overwrite<TLogItem*[]>(total);
        TLogItem** free = block.get();
        for (TSessionItem* session : *set)
            if (session->Hits.BytesReserved()) {
                session->Hits.MoveInto(free);
                free += session->Hits.Count();
            }
        hitListBlocks_.push_back(std::move(block));
    }
}

TDateTime TQuarryModel::GetFirstDate() const {
    return Sessions ? Sessions->GetFirstTime() : std::floor(Now());
}

TDateTime TQuarryModel::GetLastDate() const {
    return Sessions ? Sessions->GetLastTime() : std::floor(Now());
}

void TQuarryModel::ResetRobotStates() {
    if (CsUserAgents)
        for (TCsUserAgentItem* agent : *CsUserAgents)
            agent->ResetSpiderState();
    ForEachSession(*this, [](TSessionItem& session) { session.ResetRobotState(); });
    if (Domains)
        for (TDomainItem* client : *Domains)
            client->ResetRobotState();
}

void TQuarryModel::DecideRobotStates() {
    // What each verdict reads of its session and each client's spider-domain verdict are found first, on a
    // few threads. The verdicts then run to their fixed point as rounds over the sets in their order would:
    // each round decides the undecided sessions in order, and a session sent back to undecided is decided
    // later in the same round when the round has not passed it yet, else in the next round.
    auto run = std::make_unique<TRobotRun>();
    ForEachSession(*this, [&](TSessionItem& session) { run->Sessions.push_back(&session); });
    const std::vector<TSessionItem*>& sessions = run->Sessions;
    std::vector<TSessionItem::TRobotSigns> signs(sessions.size());
    std::vector<std::uint32_t> serials(sessions.size());
    run->Clients.resize(sessions.size());
    ParallelFor(sessions.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (sessions[i]->RobotState == RobotUndecided)
                signs[i] = sessions[i]->RobotSigns();
            else
                signs[i].Client = sessions[i]->Client;
            run->Clients[i] = signs[i].Client;
            serials[i] = signs[i].Client ? signs[i].Client->Serial : NoRank;
        }
    });
    run->Index(serials);
    std::vector<TDomainItem*> clients;
    if (Domains)
        clients.assign(Domains->begin(), Domains->end());
    std::vector<std::uint8_t> listed(clients.size());
    ParallelFor(clients.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            listed[i] = clients[i]->RobotState == 0 && clients[i]->IsSpiderDomain();
    });
    for (std::size_t i = 0; i < clients.size(); ++i)
        clients[i]->BeginSpiderDomainRun(listed[i] != 0);
    robotRun_ = std::move(run);
    const TOnExit endRun([this, &clients] {
        robotRun_.reset();
        for (TDomainItem* client : clients)
            client->EndSpiderDomainRun();
    });
    std::vector<std::uint32_t>& reset = robotRun_->Reset;
    std::vector<std::uint32_t> round(sessions.size());
    std::iota(round.begin(), round.end(), 0u);
    while (!round.empty()) {
        std::vector<std::uint32_t> next;
        std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> joining;
        std::size_t at = 0;
        std::uint32_t last = NoRank;
        while (at < round.size() || !joining.empty()) {
            std::uint32_t i = 0;
            if (joining.empty() || (at < round.size() && round[at] <= joining.top())) {
                i = round[at++];
            } else {
                i = joining.top();
                joining.pop();
            }
            if (i == last)
                continue;
            last = i;
            if (sessions[i]->RobotState != RobotUndecided)
                continue;
            sessions[i]->IsRobot(signs[i]);
            for (const std::uint32_t sent : reset)
                if (sent > i)
                    joining.push(sent);
                else
                    next.push_back(sent);
            reset.clear();
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        std::erase_if(next, [&](std::uint32_t i) { return sessions[i]->RobotState != RobotUndecided; });
        round.swap(next);
    }
}

void TQuarryModel::ReclassifyRobots() {
    ResetRobotStates();
    DecideRobotStates();
}

void TQuarryModel::ResetRobotStatesOfClient(const TDomainItem& client) {
    if (!robotRun_) {
        ForEachSession(*this, [&](TSessionItem& session) {
            if (session.Client == &client)
                session.ResetRobotState();
        });
        return;
    }
    TRobotRun& run = *robotRun_;
    if (client.Serial + std::size_t{1} >= run.Starts.size())
        return;
    for (std::uint32_t at = run.Starts[client.Serial]; at < run.Starts[client.Serial + 1]; ++at) {
        const std::uint32_t i = run.BySerial[at];
        if (run.Clients[i] == &client) {
            run.Sessions[i]->ResetRobotState();
            run.Reset.push_back(i);
        }
    }
}

} // namespace qfo
