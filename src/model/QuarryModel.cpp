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
#include <cmath>
#include <functional>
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

// Marking a client sends its sessions back to undecided; the index finds them without a scan per client.
// Serial numbers are dense, so the index is a counting sort; sessions of clients made outside the client
// list may share a serial and are told apart by identity.
void IndexSessionsByClient(const std::vector<TSessionItem*>& sessions,
                           const std::vector<TSessionItem::TRobotSigns>& signs,
                           std::vector<std::uint32_t>& starts, std::vector<TSessionItem*>& bySerial) {
    starts.clear();
    for (const TSessionItem::TRobotSigns& sign : signs) {
        if (!sign.Client)
            continue;
        const std::uint32_t serial = sign.Client->Serial;
        if (serial + 2 > starts.size())
            starts.resize(serial + 2, 0);
        ++starts[serial + 1];
    }
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    bySerial.assign(starts.empty() ? 0 : starts.back(), nullptr);
    std::vector<std::uint32_t> next(starts);
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (signs[i].Client)
            bySerial[next[signs[i].Client->Serial]++] = sessions[i];
}

} // namespace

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
// compare equal); otherwise the sessions compare their clients themselves. The two sets sort side by side.
void TQuarryModel::SortSessionSets() {
    std::vector<std::uint32_t> rankBySerial;
    if (Domains && Domains->Sorted() && !Domains->InBulk())
        for (int i = 0; i < Domains->Count(); ++i) {
            const std::uint32_t serial = Domains->begin()[i]->Serial;
            if (serial >= rankBySerial.size())
                rankBySerial.resize(serial + 1, NoRank);
            rankBySerial[serial] = static_cast<std::uint32_t>(i);
        }
    TSessionList* const sets[] = {TimedSessions.get(), ClientSessions.get()};
    ParallelFor(
        2,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                SortSessionSet(*sets[i], rankBySerial);
        },
        1);
}

void TQuarryModel::SortSessionSet(TSessionList& set, const std::vector<std::uint32_t>& rankBySerial) const {
    if (set.Sorted())
        return;
    std::vector<std::uint32_t> ranks;
    ranks.reserve(static_cast<std::size_t>(set.Count()));
    for (const TSessionItem* session : set) {
        const TDomainItem* client = session->Client;
        const std::uint32_t rank =
            client && client->Serial < rankBySerial.size() ? rankBySerial[client->Serial] : NoRank;
        if (rank == NoRank || Domains->begin()[rank] != client) {
            set.SetSorted(true);
            return;
        }
        ranks.push_back(rank);
    }
    set.SortWithClientRanks(ranks);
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
    // few threads; the verdicts then run to their fixed point in the order of the sets, as one at a time
    // would.
    std::vector<TSessionItem*> sessions;
    ForEachSession(*this, [&](TSessionItem& session) { sessions.push_back(&session); });
    std::vector<TSessionItem::TRobotSigns> signs(sessions.size());
    ParallelFor(sessions.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (sessions[i]->RobotState == RobotUndecided)
                signs[i] = sessions[i]->RobotSigns();
            else
                signs[i].Client = sessions[i]->Client;
    });
    IndexSessionsByClient(sessions, signs, clientSessionStarts_, clientSessions_);
    const TOnExit forgetIndex([this] {
        std::vector<std::uint32_t>().swap(clientSessionStarts_);
        std::vector<TSessionItem*>().swap(clientSessions_);
    });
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
    const TOnExit endRun([&clients] {
        for (TDomainItem* client : clients)
            client->EndSpiderDomainRun();
    });
    bool undecided = true;
    while (undecided) {
        for (std::size_t i = 0; i < sessions.size(); ++i)
            if (sessions[i]->RobotState == RobotUndecided)
                sessions[i]->IsRobot(signs[i]);
        undecided = std::any_of(sessions.begin(), sessions.end(), [](const TSessionItem* session) {
            return session->RobotState == RobotUndecided;
        });
    }
}

void TQuarryModel::ReclassifyRobots() {
    ResetRobotStates();
    DecideRobotStates();
}

void TQuarryModel::ResetRobotStatesOfClient(const TDomainItem& client) {
    if (clientSessions_.empty()) {
        ForEachSession(*this, [&](TSessionItem& session) {
            if (session.Client == &client)
                session.ResetRobotState();
        });
        return;
    }
    if (client.Serial + 1 >= clientSessionStarts_.size())
        return;
    for (std::uint32_t i = clientSessionStarts_[client.Serial]; i < clientSessionStarts_[client.Serial + 1];
         ++i)
        if (clientSessions_[i]->Client == &client)
            clientSessions_[i]->ResetRobotState();
}

} // namespace qfo
