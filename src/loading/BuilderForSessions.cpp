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

    // The sessions of a set, with their identities and figures; the hits are held in one block per set and
    // learn their session through setSession. Paths are interned afterwards, in session order.
    std::size_t done = 0;
    auto make = [&](const TSessionSet& set, TSessionList& list, auto setSession) {
        auto block = std::make_unique_for_overwrite<TLogItem*[]>(set.Members.size());
        std::vector<std::unique_ptr<TSessionItem>> made(set.Groups.size());
        // A session's path has at most as many stems as it has hits: its stems go where its hits are.
        auto pathStems = std::make_unique_for_overwrite<TCsUriStemItem*[]>(set.Members.size());
        std::vector<std::uint32_t> pathLengths(made.size());
        ParallelFor(made.size(), [&](std::size_t begin, std::size_t end) {
            std::vector<TCsUriStemItem*> stems;
            for (std::size_t i = begin; i < end; ++i) {
                const TSessionGroup& group = set.Groups[i];
                auto session = std::make_unique<TSessionItem>();
                session->StartTime = hits.At(group.First)->Time;
                session->Client = clients.at(group.Client);
                session->VisitorID = visitors[group.VisitorID];
                session->Resolution = resolutions[group.Resolution];
                session->Tagged = group.Tagged;
                session->HasCookie = group.HasCookie;
                TLogItem** held = block.get() + group.Begin;
                for (const std::uint32_t member : set.MembersOf(group)) {
                    TLogItem* hit = hits.At(member);
                    setSession(*hit, session.get());
                    *held++ = hit;
                }
                session->Hits.HoldIn(block.get() + group.Begin, static_cast<int>(group.End - group.Begin));
                session->CalculateFigures();
                stems.clear();
                session->GetPathStems(stems, 0, 0);
                std::copy(stems.begin(), stems.end(), pathStems.get() + group.Begin);
                pathLengths[i] = static_cast<std::uint32_t>(stems.size());
                made[i] = std::move(session);
            }
        });
        list.SetCapacity(static_cast<int>(made.size()));
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i]->GetPath(std::span(pathStems.get() + set.Groups[i].Begin, pathLengths[i]));
            list.Add(std::move(made[i]));
            StepProgress(++done);
        }
        HitBlocks.push_back(std::move(block));
    };

    BeginProgress(static_cast<std::size_t>(model.Hits->Count()), "Analyzing sessions (first pass)...");
    make(sets.Timed, *TimedSessions,
         [](TLogItem& hit, TSessionItem* session) { hit.TimedSession = session; });
    sets.Timed = {};
    if (rules.SecondPass)
        BeginProgress(sets.Client.Groups.size(), "Analyzing sessions (second pass)...");
    make(sets.Client, *ClientSessions,
         [](TLogItem& hit, TSessionItem* session) { hit.ClientSession = session; });
    if (progress_)
        progress_->EndProgress();
}

} // namespace qfo
