#include "model/QuarryModel.h"

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/IDList.h"
#include "model/LocationList.h"
#include "model/LogList.h"
#include "model/Path.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/SearchEngine.h"
#include "model/SessionList.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "platform/LargeAllocator.h"
#include "platform/OnExit.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace qfo {

std::unique_ptr<TQuarryModel> CurrentModel;

namespace {

constexpr std::uint32_t NoRank = ~0u;
// The robot verdicts' chains are linked in this many parts of the serials side by side.
constexpr std::size_t IndexParts = 8;
// The robot verdicts deal their serials to the threads in pieces of this many.
constexpr std::uint32_t SerialsPerPiece = 512;
// The verdicts ask for what they read of a session in stages this many sessions ahead: the session's place
// in its list, the session, then its client and hit list.
constexpr std::size_t SlotsAhead = 24;
constexpr std::size_t SessionsAhead = 16;
constexpr std::size_t ClientsAhead = 8;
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

// The model that marks a client on this thread (MarkRobotClient): the client sends its sessions back to
// undecided through ResetSessionsOfClient, which finds the sessions' model here.
thread_local TQuarryModel* MarkingModel = nullptr;

void ResetSessionsOfClient(TDomainItem& client) {
    if (MarkingModel)
        MarkingModel->ResetRobotStatesOfClient(client);
}

} // namespace

// The sessions of both sets in their order, and the sessions of each client serial number as a chain through
// them in that order (serials are dense; clients made outside the client list may share a serial and are
// told apart by identity). A verdict reads only its own session, agent and client, and marking a client
// sends back only that client's sessions: the sessions of one serial decide apart from all others, in rounds
// over their own order, which gives each session the verdict rounds over the whole sets would. So the
// serials are decided on a few threads; a thread's reset list holds the positions within the serial's chain
// that a newly marked client sent back to undecided. The chains take one number a session and one a serial:
// the verdicts run at the peak of a load's memory.
struct TQuarryModel::TRobotRun {
    // The sessions of both sets in their order, read where the lists keep them.
    struct TBothSets {
        std::span<TSessionItem* const> Timed;
        std::span<TSessionItem* const> Client;
        std::size_t size() const { return Timed.size() + Client.size(); }
        TSessionItem* operator[](std::size_t i) const { return *SlotOf(i); }
        TSessionItem* const* SlotOf(std::size_t i) const {
            return i < Timed.size() ? &Timed[i] : &Client[i - Timed.size()];
        }
    };
    // A chain's link: the next session's position with Linked set, or NoRank at the chain's end. Before it
    // is linked, a session's entry holds its client's serial (NoRank for none), which never has Linked set.
    static constexpr std::uint32_t Linked = std::uint32_t{1} << 31;

    TBothSets Sessions;
    std::vector<std::uint32_t> First;      // by serial: the first session's position, or NoRank
    TLargeVector<std::uint32_t> Links;     // by session: the link to the serial's next session
    std::vector<std::uint32_t> Clientless; // nothing sends these back: each decides once

    // What one thread keeps while it decides the sessions of one serial after another.
    struct TRounds {
        // The positions of the sessions of a piece's serials, each serial's in order, and where each
        // serial's begin; Chain is the serial being decided.
        std::vector<std::uint32_t> Positions;
        std::vector<std::uint32_t> Starts;
        std::vector<std::uint32_t> Walking; // the serials whose chains are being walked, and where
        std::vector<std::uint32_t> At;
        std::span<const std::uint32_t> Chain;
        // The positions from the chain's first on to the piece's last, so that sessions of the serials after
        // this one are asked for ahead too.
        std::span<const std::uint32_t> Ahead;
        std::vector<std::uint32_t> Reset;
        std::vector<std::uint32_t> Round;
        std::vector<std::uint32_t> Next;
        std::vector<std::uint32_t> Joining; // a min-heap
    };
    static thread_local TRounds* ActiveRounds;

    // Links each session after the next one of its serial: every session's serial first, then, in parts of
    // the serials' range side by side, each part walks the sessions backwards and links those of its own
    // serials. A part sees the entries of other parts' serials change under it; it only tells serials from
    // links, which a relaxed read does.
    void Chain() {
        if (Sessions.size() >= Linked)
            throw std::length_error("too many sessions for the robot verdicts' chains");
        Links.resize(Sessions.size());
        std::atomic<std::uint32_t> serialCount = 0;
        std::atomic<bool> clientless = false;
        ParallelFor(Sessions.size(), [&](std::size_t begin, std::size_t end) {
            std::uint32_t count = 0;
            bool without = false;
            // Sessions and their clients lie scattered: both are asked for ahead.
            for (std::size_t i = begin; i < end; ++i) {
                if (i + SessionsAhead < end)
                    __builtin_prefetch(&Sessions[i + SessionsAhead]->Client);
                if (i + ClientsAhead < end)
                    __builtin_prefetch(Sessions[i + ClientsAhead]->Client);
                const TDomainItem* client = Sessions[i]->Client;
                Links[i] = client ? client->Serial : NoRank;
                if (client)
                    count = std::max(count, client->Serial + 1);
                else
                    without = true;
            }
            for (std::uint32_t seen = serialCount;
                 seen < count && !serialCount.compare_exchange_weak(seen, count);)
                ;
            if (without)
                clientless = true;
        });
        if (serialCount >= Linked)
            throw std::length_error("too many clients for the robot verdicts' chains");
        if (clientless)
            for (std::uint32_t i = 0; i < Links.size(); ++i)
                if (Links[i] == NoRank)
                    Clientless.push_back(i);
        First.assign(serialCount, NoRank);
        const std::uint32_t serials = serialCount;
        const std::size_t parts =
            std::min<std::size_t>({IndexParts, TaskWorkers() + std::size_t{1}, serials});
        ParallelFor(
            parts,
            [&](std::size_t beginPart, std::size_t endPart) {
                for (std::size_t part = beginPart; part < endPart; ++part) {
                    const auto low = static_cast<std::uint32_t>(serials * part / parts);
                    const auto high = static_cast<std::uint32_t>(serials * (part + 1) / parts);
                    for (std::size_t i = Links.size(); i-- > 0;) {
                        std::atomic_ref<std::uint32_t> entry(Links[i]);
                        const std::uint32_t serial = entry.load(std::memory_order_relaxed);
                        if (serial >= low && serial < high) {
                            entry.store(First[serial] | Linked, std::memory_order_relaxed);
                            First[serial] = static_cast<std::uint32_t>(i);
                        }
                    }
                }
            },
            1);
    }

    // Gathers the chains of the serials [first, end) into the rounds' positions. A chain's every step waits
    // on memory, so all the chains are walked a step at a time side by side: once to count, once to place.
    void GatherChains(std::uint32_t first, std::uint32_t end, TRounds& rounds) const {
        const auto next = [&](std::uint32_t at) {
            return Links[at] == NoRank ? NoRank : Links[at] & ~Linked;
        };
        const auto walk = [&](auto step) {
            rounds.Walking.clear();
            rounds.At.clear();
            for (std::uint32_t serial = first; serial < end; ++serial)
                if (First[serial] != NoRank) {
                    rounds.Walking.push_back(serial - first);
                    rounds.At.push_back(First[serial]);
                }
            while (!rounds.Walking.empty()) {
                std::size_t kept = 0;
                for (std::size_t i = 0; i < rounds.Walking.size(); ++i) {
                    step(rounds.Walking[i], rounds.At[i]);
                    if (const std::uint32_t at = next(rounds.At[i]); at != NoRank) {
                        rounds.Walking[kept] = rounds.Walking[i];
                        rounds.At[kept++] = at;
                    }
                }
                rounds.Walking.resize(kept);
                rounds.At.resize(kept);
            }
        };
        rounds.Starts.assign(end - first + std::size_t{1}, 0);
        walk([&](std::uint32_t k, std::uint32_t) { ++rounds.Starts[k + 1]; });
        for (std::size_t k = 1; k < rounds.Starts.size(); ++k)
            rounds.Starts[k] += rounds.Starts[k - 1];
        rounds.Positions.resize(rounds.Starts.back());
        // Placed from each start on, which leaves each start where the next serial's begins.
        walk([&](std::uint32_t k, std::uint32_t at) { rounds.Positions[rounds.Starts[k]++] = at; });
        for (std::size_t k = rounds.Starts.size() - 1; k > 0; --k)
            rounds.Starts[k] = rounds.Starts[k - 1];
        rounds.Starts[0] = 0;
    }

    std::uint32_t SerialCount() const { return static_cast<std::uint32_t>(First.size()); }

    // A verdict reads its session, the session's client and first hit, one miss after another: the sessions
    // ahead of `at` in the positions are asked for in stages, each reading what the one before fetched.
    // Forced inline: a function that only asks for memory is otherwise taken for one without effects and
    // its calls dropped.
    [[gnu::always_inline]] void FetchAhead(std::span<const std::uint32_t> positions, std::size_t at) const {
        if (at + SlotsAhead < positions.size())
            __builtin_prefetch(Sessions.SlotOf(positions[at + SlotsAhead]));
        if (at + SessionsAhead < positions.size()) {
            const auto* session = reinterpret_cast<const char*>(Sessions[positions[at + SessionsAhead]]);
            __builtin_prefetch(session);
            __builtin_prefetch(session + sizeof(TSessionItem) - 1);
        }
        if (at + ClientsAhead < positions.size()) {
            const TSessionItem& session = *Sessions[positions[at + ClientsAhead]];
            __builtin_prefetch(session.Client);
            session.Hits.FetchNumbers();
        }
    }

    // Each round decides the undecided sessions in order; a session sent back to undecided is decided later
    // in the same round when the round has not passed it yet, else in the next round. Clients test the
    // spider-domain list once, at their first need.
    void DecideSerial(TQuarryModel& model, TRounds& rounds) const {
        const std::uint32_t count = static_cast<std::uint32_t>(rounds.Chain.size());
        const auto session = [&](std::uint32_t at) { return Sessions[rounds.Chain[at]]; };
        // The verdicts read each session's first hit, scattered over the store: all are asked for here.
        for (std::uint32_t at = 0; at < count; ++at) {
            FetchAhead(rounds.Ahead, at);
            TSessionItem* const session = Sessions[rounds.Chain[at]];
            TDomainItem* const client = session->Client;
            client->BeginSpiderDomainRun();
            // The spider-domain test reads the client's cache entry.
            if (client->Resolved)
                __builtin_prefetch(client->Resolved);
            if (session->Hits.Count())
                __builtin_prefetch(session->Hits.GetItem(0));
        }
        const TOnExit endRun([&] {
            for (std::uint32_t at = 0; at < count; ++at)
                Sessions[rounds.Chain[at]]->Client->EndSpiderDomainRun();
        });
        rounds.Round.resize(count);
        std::iota(rounds.Round.begin(), rounds.Round.end(), 0u);
        while (!rounds.Round.empty()) {
            rounds.Next.clear();
            std::size_t from = 0;
            std::uint32_t last = NoRank;
            while (from < rounds.Round.size() || !rounds.Joining.empty()) {
                std::uint32_t at = 0;
                if (rounds.Joining.empty() ||
                    (from < rounds.Round.size() && rounds.Round[from] <= rounds.Joining.front())) {
                    at = rounds.Round[from++];
                } else {
                    std::pop_heap(rounds.Joining.begin(), rounds.Joining.end(), std::greater<>());
                    at = rounds.Joining.back();
                    rounds.Joining.pop_back();
                }
                if (at == last)
                    continue;
                last = at;
                if (session(at)->RobotState != RobotUndecided)
                    continue;
                session(at)->IsRobot(model);
                for (const std::uint32_t sent : rounds.Reset)
                    if (sent > at) {
                        rounds.Joining.push_back(sent);
                        std::push_heap(rounds.Joining.begin(), rounds.Joining.end(), std::greater<>());
                    } else {
                        rounds.Next.push_back(sent);
                    }
                rounds.Reset.clear();
            }
            std::sort(rounds.Next.begin(), rounds.Next.end());
            rounds.Next.erase(std::unique(rounds.Next.begin(), rounds.Next.end()), rounds.Next.end());
            std::erase_if(rounds.Next,
                          [&](std::uint32_t at) { return session(at)->RobotState != RobotUndecided; });
            rounds.Round.swap(rounds.Next);
        }
    }

    // Only a client of the serial this thread decides is marked here: its chain is the thread's.
    void ResetClient(const TDomainItem& client) const {
        if (!ActiveRounds)
            return;
        const std::span<const std::uint32_t> chain = ActiveRounds->Chain;
        for (std::uint32_t at = 0; at < chain.size(); ++at)
            if (Sessions[chain[at]]->Client == &client) {
                Sessions[chain[at]]->ResetRobotState();
                ActiveRounds->Reset.push_back(at);
            }
    }
};

thread_local TQuarryModel::TRobotRun::TRounds* TQuarryModel::TRobotRun::ActiveRounds = nullptr;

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
    span_ = {};
    TimedSessions.reset();
    ClientSessions.reset();
    Hits.reset();
    OwnSiteGroups.reset();
    hitListBlocks_.clear();
}

void TQuarryModel::CreateLists() {
    Hits = std::make_unique<THitStore>();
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
                                    std::vector<std::unique_ptr<std::uint32_t[]>> hitBlocks) {
    // A load's sets come with the blocks that hold all their hits: a scan of every session would find none
    // to pack.
    const bool packed = !hitBlocks.empty();
    for (auto& block : hitBlocks)
        hitListBlocks_.push_back(std::move(block));
    TimedSessions = std::move(timed);
    ClientSessions = std::move(client);
    span_ = {};
    SortSessionSets();
    Sessions = TimedSessions.get();
    if (!packed)
        PackHitLists();
}

std::vector<std::uint32_t> TQuarryModel::ClientRanksBySerial() const {
    std::vector<std::uint32_t> rankBySerial;
    if (!Domains || !Domains->Sorted() || Domains->InBulk())
        return rankBySerial;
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
        rankBySerial.assign(highest + std::size_t{1}, NoClientRank);
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            rankBySerial[clients[i]->Serial] = static_cast<std::uint32_t>(i);
    });
    return rankBySerial;
}

// The sorted client list ranks the sessions' clients when each is one of its items (interned, so no two
// compare equal); otherwise the sessions compare their clients themselves. Sets that a load made in order
// are left as they are.
void TQuarryModel::SortSessionSets() {
    if (TimedSessions->Sorted() && ClientSessions->Sorted())
        return;
    const std::vector<std::uint32_t> rankBySerial = ClientRanksBySerial();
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
                client && client->Serial < rankBySerial.size() ? rankBySerial[client->Serial] : NoClientRank;
            if (rank == NoClientRank || Domains->begin()[rank] != client)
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
        // The scan runs side by side, as it reads every session once.
        const auto sessions = set->begin();
        std::atomic<std::size_t> total = 0;
        ParallelFor(static_cast<std::size_t>(set->Count()), [&](std::size_t begin, std::size_t end) {
            std::size_t partTotal = 0;
            for (std::size_t i = begin; i < end; ++i)
                if (sessions[i]->Hits.BytesReserved())
                    partTotal += static_cast<std::size_t>(sessions[i]->Hits.Count());
            total += partTotal;
        });
        if (total == 0)
            continue;
        auto block = std::make_unique_for_overwrite<std::uint32_t[]>(total);
        std::uint32_t* free = block.get();
        for (TSessionItem* session : *set)
            if (session->Hits.BytesReserved()) {
                session->Hits.MoveInto(free);
                free += session->Hits.Count();
            }
        hitListBlocks_.push_back(std::move(block));
    }
}

const TQuarryModel::TSetSpan& TQuarryModel::SpanOf(const TSessionList& set) const {
    if (span_.Set != &set || span_.Count != set.Count())
        span_ = {&set, set.Count(), set.GetFirstTime(), set.GetLastTime(*this)};
    return span_;
}

TDateTime TQuarryModel::GetFirstDate() const {
    if (!Sessions)
        return std::floor(Now());
    return Sessions->Count() == 0 ? Sessions->GetFirstTime() : SpanOf(*Sessions).First;
}

TDateTime TQuarryModel::GetLastDate() const {
    if (!Sessions)
        return std::floor(Now());
    return Sessions->Count() == 0 ? Sessions->GetLastTime(*this) : SpanOf(*Sessions).Last;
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
    // Agents keep their spider verdict once found: they are found here, so that the threads below only
    // read them.
    if (CsUserAgents) {
        const std::vector<TCsUserAgentItem*> agents(CsUserAgents->begin(), CsUserAgents->end());
        ParallelFor(
            agents.size(),
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    if (agents[i]->SpiderState == TCsUserAgentItem::SpiderUndecided)
                        agents[i]->CheckSpider();
            },
            256);
    }
    auto run = std::make_unique<TRobotRun>();
    const auto sessionsOf = [](const TSessionList* set) {
        return set ? std::span<TSessionItem* const>(set->begin(), set->end())
                   : std::span<TSessionItem* const>();
    };
    run->Sessions = {sessionsOf(TimedSessions.get()), sessionsOf(ClientSessions.get())};
    run->Chain();
    robotRun_ = std::move(run);
    const TOnExit endRun([this] { robotRun_.reset(); });
    const TRobotRun& robots = *robotRun_;
    ParallelFor(robots.Clientless.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            robots.Sessions[robots.Clientless[i]]->IsRobot(*this);
    });
    // The serials are dealt in pieces to whichever thread is free: a robot's serial may hold thousands of
    // sessions, and a thread held up elsewhere holds up one piece only.
    const std::uint32_t serials = robots.SerialCount();
    ForEachTaskInParallel((serials + SerialsPerPiece - 1) / SerialsPerPiece, [&](std::size_t piece) {
        TRobotRun::TRounds rounds;
        TRobotRun::ActiveRounds = &rounds;
        const TOnExit leave([] { TRobotRun::ActiveRounds = nullptr; });
        const auto first = static_cast<std::uint32_t>(piece * SerialsPerPiece);
        const std::uint32_t end = std::min(first + SerialsPerPiece, serials);
        robots.GatherChains(first, end, rounds);
        for (std::uint32_t k = 0; k + first < end; ++k) {
            rounds.Chain = std::span(rounds.Positions)
                               .subspan(rounds.Starts[k], rounds.Starts[k + 1] - rounds.Starts[k]);
            rounds.Ahead = std::span(rounds.Positions).subspan(rounds.Starts[k]);
            robots.DecideSerial(*this, rounds);
        }
    });
}

void TQuarryModel::ReclassifyRobots() {
    ResetRobotStates();
    DecideRobotStates();
}

void TQuarryModel::MarkRobotClient(TDomainItem& client) {
    TQuarryModel* const outer = std::exchange(MarkingModel, this);
    const TOnExit restore([outer] { MarkingModel = outer; });
    client.SetRobotState(RobotYes);
}

void TQuarryModel::ResetRobotStatesOfClient(const TDomainItem& client) {
    if (!robotRun_) {
        ForEachSession(*this, [&](TSessionItem& session) {
            if (session.Client == &client)
                session.ResetRobotState();
        });
        return;
    }
    robotRun_->ResetClient(client);
}

} // namespace qfo
