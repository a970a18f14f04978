#include "loading/building/BuilderForSessions.h"

#include "loading/RecordingServices.h"
#include "model/Path.h"
#include "model/Session.h"
#include "support/ModelFixture.h"
#include "support/TaskWorkers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfo {
namespace {

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

class BuilderForSessions : public test::ModelFixture {
protected:
    // Each client's visits, a letter a hit a minute after the one before: a to d pages, z a file, g an image
    // (never on a path); a hit after "=" comes at the time of the one before. A client visits on a day of its
    // own and its visits lie hours apart, so the sessions are made in the order they are listed in, client
    // by client.
    TOneHitSessions Visits(const std::vector<std::vector<std::string>>& clients) {
        TOneHitSessions lines;
        for (std::size_t c = 0; c < clients.size(); ++c) {
            TDomainItem* client = Client("192.0.2." + std::to_string(c + 1));
            for (std::size_t v = 0; v < clients[c].size(); ++v) {
                const std::string& visit = clients[c][v];
                int minute = -1;
                for (std::size_t h = 0; h < visit.size(); ++h) {
                    const char letter = visit[h];
                    if (letter == '=')
                        continue;
                    if (h == 0 || visit[h - 1] != '=')
                        ++minute;
                    TLogItem* hit = model().Hits->CreateItem();
                    hit->Time = 40000 + static_cast<double>(c) + v / 8.0 + minute / 1440.0;
                    hit->Stem = Stem(letter == 'g'   ? "/g.gif"
                                     : letter == 'z' ? "/z.zip"
                                                     : "/" + std::string(1, letter) + ".htm");
                    lines.Append() = {0, 0, client->Serial, 0, 0};
                }
            }
        }
        return lines;
    }
};

// Paths are added in the order a one-at-a-time build meets them: the time-out sessions in order, then the
// client sessions. Sessions made side by side in rounds must give the same list, and each session the
// same path, however the rounds fall: a path new to a round may repeat within it or in a later round, and
// a set's last round adds its paths while the step after it runs (the load adopts the sets there).
TEST_F(BuilderForSessions, PathsKeepTheOrderOfOneSessionAtATime) {
    const std::vector<std::vector<std::string>> clients = {
        {"ab", "ab", "g"}, // a repeat within the client, and a session with no page or file
        {"a"},             // its client session has the hits of its only time-out session
        {"ca", "ab", "d"},
        {"abc", "c", "ggz"},
        {"dda", "b"},
        {"ab", "ca"},
        {"ba", "abc", "g"},
        {"z"},
        {"cd"}, // the last time-out session's path is new, and its client session takes it
    };
    const TWorkers workers(3);
    for (const TSessionRoundSize size :
         std::vector<TSessionRoundSize>{{}, {1, Unlimited}, {2, Unlimited}, {3, Unlimited}, {Unlimited, 4}})
        for (const bool adoptedBeside : {false, true}) {
            SCOPED_TRACE(std::to_string(size.Sessions) + " sessions or " + std::to_string(size.Hits) +
                         " hits" + (adoptedBeside ? ", adopted beside the last paths" : ""));
            CurrentModel = std::make_unique<TQuarryModel>();
            model().CreateLists();
            model().CreateSpecialItems();
            TOneHitSessions lines = Visits(clients);
            TBuilderForSessions builder(nullptr, size);
            builder.StartGrouping(model(), lines, 30);
            const auto adopt = [&] {
                model().AdoptSessionSets(std::move(builder.TimedSessions), std::move(builder.ClientSessions),
                                         std::move(builder.HitBlocks));
            };
            int nexts = 0;
            builder.BuildSessions(model(), {}, [&] {
                ++nexts;
                if (adoptedBeside)
                    adopt();
            });
            if (!adoptedBeside)
                adopt();
            ASSERT_EQ(nexts, 1);
            ASSERT_EQ(model().TimedSessions->Count(), 19);
            ASSERT_EQ(model().ClientSessions->Count(), 9);

            TPathList oneAtATime;
            std::vector<const TSessionItem*> sessions;
            std::vector<const TPathItem*> expected;
            for (const TSessionList* set : {model().TimedSessions.get(), model().ClientSessions.get()}) {
                for (const TSessionItem* session : *set) {
                    std::vector<TCsUriStemItem*> stems;
                    session->GetPathStems(stems, 0, 0);
                    sessions.push_back(session);
                    expected.push_back(oneAtATime.FindOrAdd(stems));
                }
            }
            ASSERT_EQ(model().Paths->Count(), oneAtATime.Count());
            std::unordered_map<const TPathItem*, int> positions;
            for (int i = 0; i < oneAtATime.Count(); ++i) {
                EXPECT_EQ(model().Paths->GetItem(i)->GetText(), oneAtATime.GetItem(i)->GetText()) << i;
                positions.emplace(oneAtATime.GetItem(i), i);
            }
            for (std::size_t i = 0; i < sessions.size(); ++i)
                EXPECT_EQ(sessions[i]->Path.Get(), model().Paths->GetItem(positions.at(expected[i]))) << i;
        }
}

// The step after the sessions runs once, also when there are none, and after the progress ended, as it did
// when the caller took it after the sets were made.
TEST_F(BuilderForSessions, TheNextStepRunsOnceAfterTheProgressEnds) {
    const TWorkers workers(3);
    for (const std::vector<std::vector<std::string>>& clients :
         std::vector<std::vector<std::vector<std::string>>>{{}, {{"a"}}, {{"ab", "c"}, {"ba"}, {"z", "g"}}}) {
        SCOPED_TRACE(std::to_string(clients.size()) + " clients");
        CurrentModel = std::make_unique<TQuarryModel>();
        model().CreateLists();
        model().CreateSpecialItems();
        TOneHitSessions lines = Visits(clients);
        test::TRecordingSink progress;
        TBuilderForSessions builder(&progress, {1, Unlimited});
        builder.StartGrouping(model(), lines, 30);
        std::vector<std::vector<std::string>> callsAtNext;
        builder.BuildSessions(model(), {}, [&] { callsAtNext.push_back(progress.Calls); });
        ASSERT_EQ(callsAtNext.size(), 1U);
        EXPECT_EQ(callsAtNext[0], progress.Calls);
        ASSERT_FALSE(progress.Calls.empty());
        EXPECT_EQ(progress.Calls.back(), "end");
        model().AdoptSessionSets(std::move(builder.TimedSessions), std::move(builder.ClientSessions),
                                 std::move(builder.HitBlocks));
    }
}

// A session refers to its client by a handle found for it before the sessions are made: from the client
// list's ranks, a client made earlier keeping the handle it has and the others given one. The clients are
// made out of address order, so that their serials and ranks differ.
TEST_F(BuilderForSessions, SessionsReferToTheirClientsWithOrWithoutHandlesBefore) {
    const std::vector<std::vector<std::string>> visits = {{"a", "b"}, {"c"}, {"ab"}, {"d", "a", "z"}, {"b"}};
    const std::vector<int> madeInOrder = {3, 0, 4, 2, 1};
    const TWorkers workers(3);
    for (const std::vector<int>& handledBefore : std::vector<std::vector<int>>{{}, {1, 3}, {0, 1, 2, 3, 4}}) {
        SCOPED_TRACE(std::to_string(handledBefore.size()) + " clients with handles before");
        CurrentModel = std::make_unique<TQuarryModel>();
        model().CreateLists();
        model().CreateSpecialItems();
        const auto clientOf = [](int c) { return Client("192.0.2." + std::to_string(c + 1)); };
        for (const int c : madeInOrder)
            clientOf(c);
        for (const int c : handledBefore)
            THandleTable<TDomainItem>::HandleOf(clientOf(c));
        TOneHitSessions lines = Visits(visits);
        TBuilderForSessions builder(nullptr);
        builder.StartGrouping(model(), lines, 30);
        builder.BuildSessions(model(), {});

        std::vector<const TDomainItem*> expected;
        for (std::size_t c = 0; c < visits.size(); ++c)
            expected.insert(expected.end(), visits[c].size(), clientOf(static_cast<int>(c)));
        ASSERT_EQ(builder.TimedSessions->Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < builder.TimedSessions->Count(); ++i)
            EXPECT_EQ(builder.TimedSessions->GetItem(i)->Client.Get(), expected[static_cast<std::size_t>(i)])
                << i;
        ASSERT_EQ(builder.ClientSessions->Count(), static_cast<int>(visits.size()));
        for (int c = 0; c < builder.ClientSessions->Count(); ++c)
            EXPECT_EQ(builder.ClientSessions->GetItem(c)->Client.Get(), clientOf(c)) << c;
        model().AdoptSessionSets(std::move(builder.TimedSessions), std::move(builder.ClientSessions),
                                 std::move(builder.HitBlocks));
    }
}

// A session lists its hits in the hit lists' order (time, then pages before files before other hits) as a
// sort of them in reading order leaves them, ties included: whether they come in that order already or at
// one time in another, in short lists and in long ones, which are sorted by keys. Each client's second visit
// makes its client session from the hits rather than taking its only time-out session's list.
TEST_F(BuilderForSessions, SessionsListTheirHitsAsASortLeavesThem) {
    const std::string longVisit = [] {
        std::string visit;
        for (int i = 0; i < 70; ++i)
            visit += "abzg"[i % 4];
        return visit;
    }();
    const struct {
        const char* what;
        std::vector<std::string> visits;
    } cases[] = {
        {"in strict order", {"abz", "ca"}},
        {"an image before a page at one time", {"g=a", "zb"}},
        {"a file between two pages at one time", {"a=z=b", "c"}},
        {"two images at one time", {"ag=g", "b"}},
        {"long, in strict order", {longVisit, "c"}},
        {"long, an image before a page at one time in the middle", {longVisit + "g=a" + longVisit, "c"}},
        {"long, two pages at one time at the end", {longVisit + "a=b", "c"}},
    };
    const TWorkers workers(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentModel = std::make_unique<TQuarryModel>();
        model().CreateLists();
        model().CreateSpecialItems();
        TOneHitSessions lines = Visits({c.visits});
        TBuilderForSessions builder(nullptr);
        builder.StartGrouping(model(), lines, 30);
        builder.BuildSessions(model(), {});
        ASSERT_EQ(builder.TimedSessions->Count(), 2);
        ASSERT_EQ(builder.ClientSessions->Count(), 1);
        for (const TSessionList* set : {builder.TimedSessions.get(), builder.ClientSessions.get()}) {
            for (const TSessionItem* session : *set) {
                std::vector<TLogItem*> inReadingOrder(session->Hits.begin(), session->Hits.end());
                std::ranges::sort(inReadingOrder, {},
                                  [](const TLogItem* hit) { return THitStore::NumberOf(hit); });
                TLogList sorted;
                for (TLogItem* hit : inReadingOrder)
                    sorted.Add(hit);
                sorted.SetSorted(true);
                EXPECT_TRUE(session->Hits.Sorted());
                EXPECT_EQ(std::vector<TLogItem*>(session->Hits.begin(), session->Hits.end()),
                          std::vector<TLogItem*>(sorted.begin(), sorted.end()));
            }
        }
        model().AdoptSessionSets(std::move(builder.TimedSessions), std::move(builder.ClientSessions),
                                 std::move(builder.HitBlocks));
    }
}

} // namespace
} // namespace qfo
