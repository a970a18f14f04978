#include "loading/BuilderForSessions.h"

#include "loading/Progress.h"
#include "loading/SessionGrouping.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/LocationNameList.h"
#include "model/LogList.h"
#include "model/ParallelFor.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/SessionList.h"
#include "model/TextCompare.h"
#include "model/UrlHelpers.h"
#include "model/VisitorID.h"
#include "platform/FreeMemory.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <unordered_map>

namespace qfo {
namespace {

constexpr std::size_t ProgressEvery = 2000;
// Sessions made side by side before their paths are interned.
constexpr std::size_t SessionsPerRound = 65'536;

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
    const TCountryCodeTest isNamedCountry = [](std::string_view code) {
        return !CountryNameList.Value(code).empty();
    };
    for (const std::string& host : ownHosts)
        if (!Trim(host).empty())
            model.OwnSiteGroups->Add(model.RefererGroups->FindOrAddKey(
                GetSiteName("http://" + std::string(Trim(host)), isNamedCountry)));
}

} // namespace

void TBuilderForSessions::BeginProgress(std::size_t count, const char* caption) {
    if (progress_)
        progress_->BeginProgress(static_cast<std::int64_t>(count / ProgressEvery), 1,
                                 TProgressAnimation::BarChart, caption, false, false);
}

void TBuilderForSessions::StepProgress(std::size_t done) {
    if (progress_ && done % ProgressEvery == 0)
        progress_->StepProgress("");
}

void TBuilderForSessions::BuildSessions(TQuarryModel& model, std::vector<TOneHitSession>& oneHitSessions,
                                        const std::vector<std::string>& ownHosts, int timeoutMinutes) {
    NoteOwnSiteGroups(model, ownHosts);
    TimedSessions = std::make_unique<TSessionList>(TOwnership::Owns);
    ClientSessions = std::make_unique<TSessionList>(TOwnership::Owns);
    if (oneHitSessions.empty())
        return;
    if (oneHitSessions.size() != static_cast<std::size_t>(model.Hits->Count()))
        throw std::logic_error("The lines for the sessions do not match the hits");

    const auto visitorRanks = RanksOf(*model.VisitorIDs);
    const auto resolutionRanks = RanksOf(*model.Resolutions);
    TSessionGrouping rules;
    rules.NoVisitorID = visitorRanks.at(model.NoVisitorID);
    rules.UnknownResolution = resolutionRanks.at(model.UnknownResolution);
    rules.TimeoutMinutes = timeoutMinutes;
    rules.SecondPass = model.VisitorIDs->Count() > 1;

    TSessionSets sets;
    const THitStore& hits = *model.Hits;
    {
        // Most lines carry neither a visitor ID nor a resolution: those skip the look-up.
        const auto visitorRank = [&](const TVisitorIDItem* item) {
            return item == model.NoVisitorID ? rules.NoVisitorID : visitorRanks.at(item);
        };
        const auto resolutionRank = [&](const TResolutionItem* item) {
            return item == model.UnknownResolution ? rules.UnknownResolution : resolutionRanks.at(item);
        };
        std::vector<TSessionSeed> seeds(oneHitSessions.size());
        ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const TOneHitSession& line = oneHitSessions[i];
                seeds[i] = {ToMillis(hits.At(i)->Time),      line.ClientSerial, visitorRank(line.VisitorID),
                            resolutionRank(line.Resolution), line.Tagged,       line.HasCookie};
            }
        });
        // The seeds say all the sets need: the one-hit sessions go before the sets take room.
        oneHitSessions.clear();
        oneHitSessions.shrink_to_fit();
        ReturnFreeMemory();
        sets = GroupSessions(seeds, rules);
    }
    ReturnFreeMemory();

    // Sessions refer to items by handle. Handles are found here, once per item, so that the sessions can be
    // made on several threads, which only copy them.
    std::vector<TItemRef<TDomainItem>> clients;
    for (TDomainItem* client : *model.Domains) {
        if (client->Serial >= clients.size())
            clients.resize(client->Serial + std::size_t{1});
        clients[client->Serial] = client;
    }
    const std::vector<TItemRef<TVisitorIDItem>> visitors(model.VisitorIDs->begin(), model.VisitorIDs->end());
    const std::vector<TItemRef<TResolutionItem>> resolutions(model.Resolutions->begin(),
                                                             model.Resolutions->end());

    // The sessions of a set, with their identities and figures; the hits of sessions of more than one hit are
    // held in one block per set (a list holds a single hit in place), and learn their session through
    // setSession. Sessions are made a round at a time, so that the stems of their paths, which are interned
    // afterwards in session order, need room for one round only.
    std::size_t done = 0;
    auto make = [&](const TSessionSet& set, TSessionList& list, auto setSession) {
        std::size_t held = 0;
        for (const TSessionGroup& group : set.Groups)
            if (group.End - group.Begin > 1)
                held += group.End - group.Begin;
        auto block = std::make_unique_for_overwrite<TLogItem*[]>(held);
        list.SetCapacity(static_cast<int>(set.Groups.size()));
        std::vector<std::uint32_t> heldAt;  // where a session's hits go in the block
        std::vector<std::uint32_t> stemsAt; // where its path's stems go in pathStems
        std::vector<std::uint32_t> pathLengths;
        std::vector<TCsUriStemItem*> pathStems; // a path has at most as many stems as its session has hits
        held = 0;
        for (std::size_t first = 0; first < set.Groups.size(); first += SessionsPerRound) {
            const std::span<const TSessionGroup> groups =
                std::span(set.Groups).subspan(first, std::min(SessionsPerRound, set.Groups.size() - first));
            heldAt.resize(groups.size());
            stemsAt.resize(groups.size());
            pathLengths.resize(groups.size());
            std::size_t members = 0;
            for (std::size_t i = 0; i < groups.size(); ++i) {
                const std::uint32_t size = groups[i].End - groups[i].Begin;
                heldAt[i] = static_cast<std::uint32_t>(held);
                stemsAt[i] = static_cast<std::uint32_t>(members);
                held += size > 1 ? size : 0;
                members += size;
            }
            pathStems.resize(members);
            const std::span<TSessionItem> made = list.AppendNew(groups.size());
            ParallelFor(groups.size(), [&](std::size_t begin, std::size_t end) {
                std::vector<TCsUriStemItem*> stems;
                for (std::size_t i = begin; i < end; ++i) {
                    const TSessionGroup& group = groups[i];
                    TSessionItem& session = made[i];
                    session.StartTime = hits.At(group.First)->Time;
                    session.Client = clients.at(group.Client);
                    session.VisitorID = visitors[group.VisitorID];
                    session.Resolution = resolutions[group.Resolution];
                    session.Tagged = group.Tagged;
                    session.HasCookie = group.HasCookie;
                    TLogItem* single = nullptr;
                    TLogItem** const room = group.End - group.Begin > 1 ? block.get() + heldAt[i] : &single;
                    TLogItem** next = room;
                    for (const std::uint32_t member : set.MembersOf(group)) {
                        TLogItem* hit = hits.At(member);
                        setSession(*hit, &session);
                        *next++ = hit;
                    }
                    session.Hits.HoldIn(room, static_cast<int>(group.End - group.Begin));
                    session.CalculateFigures();
                    stems.clear();
                    session.GetPathStems(stems, 0, 0);
                    std::copy(stems.begin(), stems.end(), pathStems.begin() + stemsAt[i]);
                    pathLengths[i] = static_cast<std::uint32_t>(stems.size());
                }
            });
            for (std::size_t i = 0; i < groups.size(); ++i) {
                made[i].GetPath(std::span(pathStems).subspan(stemsAt[i], pathLengths[i]));
                StepProgress(++done);
            }
        }
        HitBlocks.push_back(std::move(block));
    };

    BeginProgress(static_cast<std::size_t>(model.Hits->Count()), "Analyzing sessions (first pass)...");
    make(sets.Timed, *TimedSessions,
         [](TLogItem& hit, TSessionItem* session) { hit.TimedSession = session; });
    sets.Timed = {};
    ReturnFreeMemory();
    if (rules.SecondPass)
        BeginProgress(sets.Client.Groups.size(), "Analyzing sessions (second pass)...");
    make(sets.Client, *ClientSessions,
         [](TLogItem& hit, TSessionItem* session) { hit.ClientSession = session; });
    if (progress_)
        progress_->EndProgress();
}

} // namespace qfo
