#include "loading/building/BuilderForSessions.h"

#include "loading/building/SessionGrouping.h"
#include "loading/progress/ProgressSink.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/LocationNameList.h"
#include "model/LogList.h"
#include "model/Path.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/SessionList.h"
#include "model/TextCompare.h"
#include "model/UrlHelpers.h"
#include "model/VisitorID.h"
#include "platform/FreeMemory.h"
#include "platform/OnExit.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace qfo {
namespace {

constexpr std::size_t ProgressEvery = 2000;
// A round is made in parts of about as many hits each, so that a session of many hits does not hold up the
// sessions cut into its part by count.
constexpr std::size_t PartsPerRound = 8;
// The hits of a round's sessions, and the sessions' first hits, are scattered over the store: each is asked
// for this many places ahead.
constexpr std::size_t HitsAhead = 16;
// The step that gives a round's sessions their paths asks for this many sessions ahead.
constexpr std::size_t SessionsAhead = 8;

std::size_t HitCount(const TSessionGroup& group) {
    return group.End - group.Begin;
}

// How many of the groups the next round takes: at least one.
std::size_t RoundLength(std::span<const TSessionGroup> groups, const TSessionRoundSize& size) {
    std::size_t count = 0;
    for (std::size_t hits = 0; count < groups.size() && count < size.Sessions; ++count) {
        hits += HitCount(groups[count]);
        if (count > 0 && hits > size.Hits)
            break;
    }
    return count;
}

// Where the parts of a round begin, and where the last ends: each session weighs its hits and one more, and
// a part ends after the session that reaches its share of the round's weight.
std::vector<std::size_t> PartCuts(std::span<const TSessionGroup> groups) {
    std::size_t total = 0;
    for (const TSessionGroup& group : groups)
        total += HitCount(group) + 1;
    std::vector<std::size_t> cuts = {0};
    std::size_t weight = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        weight += HitCount(groups[i]) + 1;
        if (weight * PartsPerRound >= total * cuts.size() || i + 1 == groups.size())
            cuts.push_back(i + 1);
    }
    return cuts;
}

// A session's path as its round finds it: the stored path when the list knows the stems, else a new path
// that is added after the round unless an earlier session of the round added an equal one.
struct TFoundPath {
    TPathItem* Known = nullptr;
    std::unique_ptr<TPathItem> Candidate;
    std::size_t Hash = 0;
};

TFoundPath FindPath(const TPathList& paths, std::span<TCsUriStemItem* const> stems) {
    const TPathList::THashedStems hashed = TPathList::Hashed(stems);
    if (TPathItem* known = paths.Find(hashed))
        return {known, nullptr, 0};
    return {nullptr, std::make_unique<TPathItem>(stems), hashed.Hash};
}

// Each item of a list by its position in the list's order.
template <class List>
std::unordered_map<const void*, std::uint32_t> RanksOf(const List& list) {
    std::unordered_map<const void*, std::uint32_t> ranks;
    ranks.reserve(static_cast<std::size_t>(list.Count()));
    std::uint32_t rank = 0;
    for (const auto* item : list)
        ranks.emplace(item, rank++);
    return ranks;
}

void NoteOwnSiteGroups(TQuarryModel& model, const std::vector<std::string>& ownHosts) {
    for (const std::string& host : ownHosts)
        if (!Trim(host).empty())
            model.OwnSiteGroups->Add(model.RefererGroups->FindOrAddKey(
                GetSiteName("http://" + std::string(Trim(host)), IsNamedCountryCode)));
}

// Groups the one-hit sessions, which it empties, into the sessions of both sets, with the rules' time-out and
// second pass; the rules get the ranks of the visitor ID "-" and of the unknown resolution.
TSessionSets GroupOneHitSessions(const TQuarryModel& model, TOneHitSessions& oneHitSessions,
                                 TSessionGrouping& rules) {
    const auto visitorRanks = RanksOf(*model.VisitorIDs);
    const auto resolutionRanks = RanksOf(*model.Resolutions);
    rules.NoVisitorID = visitorRanks.at(model.NoVisitorID);
    rules.UnknownResolution = resolutionRanks.at(model.UnknownResolution);
    // The ranks by the lines' numbers of the items; 0 is the default item.
    const auto ranksByNumber = [](const auto& ranks, std::uint32_t noItem, const auto& items) {
        std::vector<std::uint32_t> byNumber{noItem};
        for (const auto* item : items.Items())
            byNumber.push_back(ranks.at(item));
        return byNumber;
    };
    const std::vector<std::uint32_t> visitorRank =
        ranksByNumber(visitorRanks, rules.NoVisitorID, oneHitSessions.VisitorIDs);
    const std::vector<std::uint32_t> resolutionRank =
        ranksByNumber(resolutionRanks, rules.UnknownResolution, oneHitSessions.Resolutions);
    const THitStore& hits = *model.Hits;
    // Huge pages, left unwritten here: the threads that fill the seeds clear their pages side by side.
    TLargeVector<TSessionSeed> seeds(oneHitSessions.Size());
    ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const TOneHitSession& line = oneHitSessions[i];
            seeds[i] = {ToMillis(hits.At(i)->Time),      line.ClientSerial, visitorRank[line.VisitorID],
                        resolutionRank[line.Resolution], line.Tagged,       line.HasCookie};
        }
    });
    // The seeds say all the sets need: the one-hit sessions go before the sets take room. Their blocks go
    // straight back to the system; a trim here would only walk the heaps' free pieces again while the
    // grouping waits.
    oneHitSessions.Clear();
    return GroupSessions(std::move(seeds), rules);
}

// Sessions refer to items by handle. Handles are found here, once per item, so that the sessions can be made
// on several threads, which only copy them.
struct TSessionHandles {
    // rankBySerial is the model's (TQuarryModel::ClientRanksBySerial), empty when it has none.
    TSessionHandles(const TQuarryModel& model, const std::vector<std::uint32_t>& rankBySerial)
        : Visitors(model.VisitorIDs->begin(), model.VisitorIDs->end())
        , Resolutions(model.Resolutions->begin(), model.Resolutions->end()) {
        if (rankBySerial.empty())
            FindClientsBySerial(model);
        else
            FindClientsByRank(model, rankBySerial);
    }
    std::vector<TItemRef<TDomainItem>> Clients; // by serial
    const std::vector<TItemRef<TVisitorIDItem>> Visitors;
    const std::vector<TItemRef<TResolutionItem>> Resolutions;

private:
    void FindClientsBySerial(const TQuarryModel& model) {
        for (TDomainItem* client : *model.Domains) {
            if (client->Serial >= Clients.size())
                Clients.resize(client->Serial + std::size_t{1});
            Clients[client->Serial] = client;
        }
    }
    // The ranks give each client's serial without reading the client, which lies elsewhere in memory. The
    // handles clients have are found side by side; those without one get theirs afterwards in list order,
    // as a walk of the list gives them, without reading the table's items on the way.
    void FindClientsByRank(const TQuarryModel& model, const std::vector<std::uint32_t>& rankBySerial) {
        const auto clients = model.Domains->begin();
        Clients.resize(rankBySerial.size());
        std::vector<std::uint32_t> serialOfRank(static_cast<std::size_t>(model.Domains->Count()));
        std::atomic<bool> unhandled = false;
        ParallelFor(rankBySerial.size(), [&](std::size_t begin, std::size_t end) {
            bool partUnhandled = false;
            for (std::size_t serial = begin; serial < end; ++serial) {
                const std::uint32_t rank = rankBySerial[serial];
                if (rank == TQuarryModel::NoClientRank)
                    continue;
                serialOfRank[rank] = static_cast<std::uint32_t>(serial);
                const std::uint32_t handle = THandleTable<TDomainItem>::Find(clients[rank]);
                Clients[serial] = TItemRef<TDomainItem>::OfHandle(handle);
                if (handle == 0)
                    partUnhandled = true;
            }
            if (partUnhandled)
                unhandled = true;
        });
        if (!unhandled)
            return;
        for (std::size_t rank = 0; rank < serialOfRank.size(); ++rank)
            if (TItemRef<TDomainItem>& client = Clients[serialOfRank[rank]]; client.Handle() == 0)
                client =
                    TItemRef<TDomainItem>::OfHandle(THandleTable<TDomainItem>::AddUnknown(clients[rank]));
    }
};

// The keys that put a set's sessions in the order of the model's sets (empty when a client has no rank). They
// read each group's first hit, so they are made before the set's rounds give back the groups' pages.
TLargeVector<TSessionSortKey> SortKeys(const TSessionSet& set, const THitStore& hits,
                                       const std::vector<std::uint32_t>& rankBySerial) {
    // Left unwritten here: the threads that make the keys touch its pages first.
    TLargeVector<TSessionSortKey> keys(set.Groups.size());
    std::atomic<bool> unranked = false;
    ParallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Each group's first hit lies anywhere in the store: the hits are asked for ahead.
            if (i + HitsAhead < end)
                __builtin_prefetch(&hits.At(set.Groups[i + HitsAhead].First)->Time);
            const TSessionGroup& group = set.Groups[i];
            const std::uint32_t rank =
                group.Client < rankBySerial.size() ? rankBySerial[group.Client] : TQuarryModel::NoClientRank;
            if (rank == TQuarryModel::NoClientRank)
                unranked = true;
            keys[i] = {hits.At(group.First)->Time, rank, static_cast<std::uint32_t>(i)};
        }
    });
    if (unranked)
        return {};
    return keys;
}

// The room a session's hits take in its set's block: lists of one hit hold it in place, and a client session
// with the hits of one time-out session shares that session's sorted list, which is the list it would sort,
// and takes its figures and path.
std::size_t OwnRoom(const TSessionGroup& group) {
    return HitCount(group) > 1 && !group.OneTimed ? HitCount(group) : 0;
}

} // namespace

// The progress of one pass: a bar of `count` div 2000, stepped once per 2000 sessions the pass walks through
// after its first one (`steps` in all). The passes here make sessions rather than walk them, so the steps
// are spread over the hits of the sessions as they are made.
class TBuilderForSessions::TPassSteps {
public:
    // No progress shows nothing and steps nothing.
    TPassSteps(TProgressSink* progress, const char* caption, std::size_t count, std::size_t steps,
               std::size_t hits)
        : progress_(progress)
        , steps_(steps)
        , hits_(std::max<std::size_t>(hits, 1)) {
        if (progress_)
            progress_->BeginProgress(static_cast<std::int64_t>(count / ProgressEvery), 1,
                                     TProgressAnimation::BarChart, caption, false, false);
    }
    void HitsDone(std::size_t hits) {
        done_ += hits;
        const std::uint64_t due = std::uint64_t{std::min(done_, hits_)} * steps_ / hits_;
        for (; taken_ < due; ++taken_) {
            if (progress_)
                progress_->StepProgress("");
        }
    }

private:
    TProgressSink* progress_;
    const std::size_t steps_;
    const std::size_t hits_;
    std::size_t done_ = 0;
    std::uint64_t taken_ = 0;
};

// The sessions of a set get their identities and figures; the hits of sessions of more than one hit are held
// in one block per set, and learn their session through sessionOf. Sessions are made a round at a time, so
// that the stems of their paths, which are interned afterwards in session order, need room for one round
// only, and the groups and members of a round are given back as the round's sessions take room.
class TBuilderForSessions::TSetMaker {
public:
    TSetMaker(TQuarryModel& model, const TSessionHandles& handles, TSessionSet& set,
              TSessionRef TLogItem::*sessionOf)
        : model_(model)
        , hits_(*model.Hits)
        , paths_(model.Paths.get())
        , handles_(handles)
        , set_(set)
        , sessionOf_(sessionOf) {}

    // Fills the list in the set's own order; the block that holds the hits goes to blocks. Each round's new
    // paths are added before the next round looks paths up; the last round's are added on the pool while this
    // thread runs next, which must read no session's path.
    void Make(TSessionList& list, TSessionRoundSize roundSize, TPassSteps* steps,
              std::vector<std::unique_ptr<std::uint32_t[]>>& blocks, const std::function<void()>& next) {
        list.SetCapacity(static_cast<int>(set_.Groups.size()));
        // The groups are read side by side: a large set's take tens of megabytes, read from memory once here.
        std::atomic<std::size_t> room = 0;
        ParallelFor(set_.Groups.size(), [&](std::size_t begin, std::size_t end) {
            std::size_t partRoom = 0;
            for (std::size_t i = begin; i < end; ++i)
                partRoom += OwnRoom(set_.Groups[i]);
            room += partRoom;
        });
        block_ = std::make_unique_for_overwrite<std::uint32_t[]>(room);
        std::size_t held = 0;
        std::span<TSessionItem> made;
        for (std::size_t first = 0, count = 0; first < set_.Groups.size(); first += count) {
            AddPaths(made);
            count = RoundLength(std::span(set_.Groups).subspan(first), roundSize);
            made = MakeRound(list, first, count, held, steps);
        }
        blocks.push_back(std::move(block_));
        // What the rounds needed goes back before next takes its own room.
        heldAt_ = std::vector<std::uint32_t>();
        TTask lastPaths;
        if (!made.empty())
            lastPaths.Post(
                [this, made] {
                    AddPaths(made);
                    foundPaths_ = std::vector<TFoundPath>();
                },
                TTaskPriority::Urgent);
        next();
        lastPaths.Wait();
    }

private:
    // Makes the sessions of the groups [first, first + count) side by side and gives them back; held is the
    // room the sessions before took in the block, and then the room taken after the round.
    std::span<TSessionItem> MakeRound(TSessionList& list, std::size_t first, std::size_t count,
                                      std::size_t& held, TPassSteps* steps) {
        const std::span<const TSessionGroup> groups = std::span(set_.Groups).subspan(first, count);
        const std::span<TSessionItem> made = list.AppendNew(count);
        // The round's sessions are one run: their references follow the first one's.
        const TSessionRef firstMade = made.data();
        heldAt_.resize(count);
        foundPaths_.resize(count);
        std::size_t roundHits = 0;
        for (std::size_t i = 0; i < count; ++i) {
            heldAt_[i] = static_cast<std::uint32_t>(held);
            held += OwnRoom(groups[i]);
            roundHits += HitCount(groups[i]);
        }
        const std::vector<std::size_t> cuts = PartCuts(groups);
        ParallelFor(
            cuts.size() - 1,
            [&](std::size_t firstPart, std::size_t endPart) {
                std::vector<TCsUriStemItem*> stems;
                for (std::size_t i = cuts[firstPart]; i < cuts[endPart]; ++i)
                    MakeSession(groups[i], made[i], firstMade.Advanced(i), i, stems);
            },
            1);
        if (steps)
            steps->HitsDone(roundHits);
        // Groups take their members in order, one after another.
        ReturnPages(set_.Members.data(), set_.Members.data() + groups.back().End);
        ReturnPages(set_.Groups.data(), set_.Groups.data() + first + count);
        return made;
    }

    // The i-th session of the round (ref refers to it), on any thread; stems is room for its path's stems.
    // Paths known before the round are found here, which also makes the new ones.
    void MakeSession(const TSessionGroup& group, TSessionItem& session, TSessionRef ref, std::size_t i,
                     std::vector<TCsUriStemItem*>& stems) {
        // Frees here, beside the other sessions, a path that lost to an equal one last round.
        foundPaths_[i] = {};
        session.StartTime = hits_.At(group.First)->Time;
        session.Client = handles_.Clients.at(group.Client);
        session.VisitorID = handles_.Visitors[group.VisitorID];
        session.Resolution = handles_.Resolutions[group.Resolution];
        session.Tagged = group.Tagged;
        session.HasCookie = group.HasCookie;
        if (group.OneTimed) {
            const TSessionItem& same = *hits_.At(group.First)->TimedSession;
            session.Hits.ShareWith(same.Hits);
            session.Hits.ForEachFetchingAhead([&](TLogItem* hit) { hit->*sessionOf_ = ref; });
            session.TakeFiguresOf(same, model_);
            return;
        }
        std::uint32_t single = 0;
        std::uint32_t* const room = OwnRoom(group) ? block_.get() + heldAt_[i] : &single;
        std::uint32_t* next = room;
        // Whether the hits come in the list's strict order, which a sort would keep: checked here, where each
        // hit is at hand, rather than by the sort fetching a long session's hits from the store again.
        bool inOrder = true;
        const TLogItem* previous = nullptr;
        for (std::uint32_t at = group.Begin; at < group.End; ++at) {
            if (at + HitsAhead < set_.Members.size())
                __builtin_prefetch(hits_.At(set_.Members[at + HitsAhead]), 1);
            const std::uint32_t member = set_.Members[at];
            TLogItem* const hit = hits_.At(member);
            hit->*sessionOf_ = ref;
            inOrder = inOrder && (!previous || session.Hits.Compare(*previous, *hit) < 0);
            previous = hit;
            *next++ = hits_.NumberAt(member);
        }
        if (inOrder)
            session.Hits.HoldInOrder(room, static_cast<int>(HitCount(group)));
        else
            session.Hits.HoldIn(room, static_cast<int>(HitCount(group)));
        stems.clear();
        session.CalculateFigures(model_, &stems);
        if (!paths_)
            return;
        TFoundPath& found = foundPaths_[i];
        found = FindPath(*paths_, stems);
        // A path that an earlier session took has its handle: the session takes it here, beside the others,
        // rather than in the round's step on one thread.
        if (const std::uint32_t handle = THandleTable<TPathItem>::Find(found.Known)) {
            session.Path = TItemRef<TPathItem>::OfHandle(handle);
            found.Known = nullptr;
        }
        // Likewise a new path's address is looked up here, so that the step on one thread only inserts it:
        // the session holds the handle the address kept from an item freed before, if any, until that step.
        if (found.Candidate)
            session.Path =
                TItemRef<TPathItem>::OfHandle(THandleTable<TPathItem>::Find(found.Candidate.get()));
    }

    // Adding the paths new to a round, and giving handles to paths without one, is left for after the round,
    // in session order, as it was before.
    void AddPaths(std::span<TSessionItem> made) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            // The sessions were just written on other threads: each is asked for ahead of its path.
            if (i + SessionsAhead < made.size())
                __builtin_prefetch(&made[i + SessionsAhead].Path, 1);
            TFoundPath& found = foundPaths_[i];
            if (found.Known) {
                made[i].Path = found.Known;
            } else if (found.Candidate) {
                const TPathItem* const candidate = found.Candidate.get();
                TPathItem* const path = paths_->FindOrAdd(found.Candidate, found.Hash);
                if (path != candidate)
                    made[i].Path = path;
                else if (!made[i].Path.Handle())
                    made[i].Path = TItemRef<TPathItem>::OfHandle(THandleTable<TPathItem>::AddUnknown(path));
            }
        }
    }

    const TQuarryModel& model_;
    const THitStore& hits_;
    TPathList* const paths_;
    const TSessionHandles& handles_;
    TSessionSet& set_;
    TSessionRef TLogItem::*const sessionOf_;
    std::unique_ptr<std::uint32_t[]> block_;
    std::vector<std::uint32_t> heldAt_; // where a session's hits go in the block
    std::vector<TFoundPath> foundPaths_;
};

void TBuilderForSessions::StartGrouping(const TQuarryModel& model, TOneHitSessions& oneHitSessions,
                                        int timeoutMinutes) {
    if (oneHitSessions.Empty())
        return;
    if (oneHitSessions.Size() != static_cast<std::size_t>(model.Hits->Count()))
        throw std::logic_error("The lines for the sessions do not match the hits");
    hitCount_ = oneHitSessions.Size();
    rules_.TimeoutMinutes = timeoutMinutes;
    rules_.SecondPass = model.VisitorIDs->Count() > 1;
    grouping_.Post(
        [this, &model, &oneHitSessions] {
            sets_ = GroupOneHitSessions(model, oneHitSessions, rules_);
            ReturnFreeMemory();
        },
        TTaskPriority::Urgent);
}

void TBuilderForSessions::BuildSessions(TQuarryModel& model, const std::vector<std::string>& ownHosts,
                                        const std::function<void()>& next) {
    NoteOwnSiteGroups(model, ownHosts);
    TimedSessions = std::make_unique<TSessionList>(TOwnership::Owns);
    ClientSessions = std::make_unique<TSessionList>(TOwnership::Owns);
    // The progress ends before next, which a caller's progress may follow.
    TProgressSink* progress = progress_;
    const auto endProgress = [&progress] {
        if (progress)
            std::exchange(progress, nullptr)->EndProgress();
    };
    const TOnExit endOnExit(endProgress);
    if (hitCount_ == 0) {
        endProgress();
        next();
        return;
    }
    // The ranks and handles are found here while the grouping may still run on the pool.
    std::vector<std::uint32_t> rankBySerial = model.ClientRanksBySerial();
    const TSessionHandles handles(model, rankBySerial);
    grouping_.Wait();

    // Only arranging a set needs its order, so the orders are sorted on the pool while the time-out sessions
    // are made, at the lowest point of finishing's memory. The client set is made last and stands highest:
    // neither its keys nor the ranks wait for it.
    std::vector<std::uint32_t> timedOrder;
    std::vector<std::uint32_t> clientOrder;
    TTask timedOrdering;
    TTask clientOrdering;
    timedOrdering.Post(
        [&timedOrder, keys = SortKeys(sets_.Timed, *model.Hits, rankBySerial)]() mutable {
            if (!keys.empty())
                timedOrder = TSessionList::SortedOrder(keys);
            keys = TLargeVector<TSessionSortKey>();
        },
        TTaskPriority::Urgent);
    clientOrdering.Post(
        [&] {
            if (TLargeVector<TSessionSortKey> keys = SortKeys(sets_.Client, *model.Hits, rankBySerial);
                !keys.empty())
                clientOrder = TSessionList::SortedOrder(keys);
            rankBySerial = std::vector<std::uint32_t>();
        },
        TTaskPriority::Urgent);
    const auto arrange = [](TSessionList& list, std::vector<std::uint32_t>& order) {
        if (!order.empty())
            list.ArrangeSorted(order);
        order = std::vector<std::uint32_t>();
    };

    // The first pass walks the one-hit sessions, the second the client sessions the first one made. The
    // client set's rounds take the paths of the time-out sessions they share hits with, so each set's last
    // paths are in before the next set is made.
    {
        TPassSteps firstPass(progress_, "Analyzing sessions (first pass)...", hitCount_,
                             (hitCount_ - 1) / ProgressEvery, hitCount_);
        TSetMaker(model, handles, sets_.Timed, &TLogItem::TimedSession)
            .Make(*TimedSessions, roundSize_, &firstPass, HitBlocks, [&] {
                timedOrdering.Wait();
                arrange(*TimedSessions, timedOrder);
                // The client set's rounds give back the pages of its groups, which its keys read.
                clientOrdering.Wait();
                sets_.Timed = {};
                ReturnFreeMemory();
            });
    }
    std::optional<TPassSteps> secondPass;
    if (rules_.SecondPass)
        secondPass.emplace(progress_, "Analyzing sessions (second pass)...", sets_.FirstPassClients,
                           sets_.FirstPassClients / ProgressEvery, hitCount_);
    TSetMaker(model, handles, sets_.Client, &TLogItem::ClientSession)
        .Make(*ClientSessions, roundSize_, secondPass ? &*secondPass : nullptr, HitBlocks, [&] {
            arrange(*ClientSessions, clientOrder);
            endProgress();
            next();
        });
}

} // namespace qfo
