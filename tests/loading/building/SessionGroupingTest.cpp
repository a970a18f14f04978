#include "loading/building/SessionGrouping.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <tuple>

namespace qfo {
namespace {

// Visitor ID ranks: 0 is "-"; resolution ranks: 0 is "[ Unknown ]".
constexpr std::uint32_t None = 0;
constexpr std::int64_t OneMinute = 60'000;
constexpr std::int64_t OneDay = 1440 * OneMinute;

TSessionSeed Seed(std::uint32_t client, std::int64_t millis, std::uint32_t visitor = None) {
    TSessionSeed seed{};
    seed.Client = client;
    seed.Millis = millis;
    seed.VisitorID = visitor;
    return seed;
}

// Sessions as their members, "|" between sessions: "0,1|2".
std::string Members(const TSessionSet& set) {
    std::string text;
    for (const TSessionGroup& group : set.Groups) {
        if (!text.empty())
            text += '|';
        const auto members = set.MembersOf(group);
        for (std::size_t i = 0; i < members.size(); ++i)
            text += (i ? "," : "") + std::to_string(members[i]);
    }
    return text;
}

// Whether each client session is marked as having the seeds of one time-out session, against whether some
// time-out session has exactly its members in its order: "1|0".
std::pair<std::string, std::string> OneTimedMarks(const TSessionSets& sets) {
    std::string marked;
    std::string found;
    for (const TSessionGroup& group : sets.Client.Groups) {
        const auto members = sets.Client.MembersOf(group);
        const bool same =
            std::any_of(sets.Timed.Groups.begin(), sets.Timed.Groups.end(), [&](const TSessionGroup& timed) {
                const auto timedMembers = sets.Timed.MembersOf(timed);
                return std::equal(members.begin(), members.end(), timedMembers.begin(), timedMembers.end());
            });
        marked += std::string(marked.empty() ? "" : "|") + (group.OneTimed ? "1" : "0");
        found += std::string(found.empty() ? "" : "|") + (same ? "1" : "0");
    }
    return {marked, found};
}

// Every field of every session of a set.
using TGroupFields = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t, int, int, int>;

std::vector<TGroupFields> Fields(const TSessionSet& set) {
    std::vector<TGroupFields> fields;
    for (const TSessionGroup& g : set.Groups)
        fields.emplace_back(g.Begin, g.End, g.First, g.Client, g.VisitorID, g.Resolution, g.Tagged,
                            g.HasCookie, g.OneTimed);
    return fields;
}

// The sets of the seeds; the grouping that takes the seeds (and frees them on the way) must give the same.
TSessionSets Group(const std::vector<TSessionSeed>& seeds, bool secondPass = false) {
    TSessionGrouping rules;
    rules.NoVisitorID = None;
    rules.TimeoutMinutes = 30;
    rules.SecondPass = secondPass;
    TSessionSets sets = GroupSessions(seeds, rules);
    const TSessionSets taking = GroupSessions(TLargeVector<TSessionSeed>(seeds.begin(), seeds.end()), rules);
    EXPECT_EQ(Fields(taking.Timed), Fields(sets.Timed));
    EXPECT_EQ(Fields(taking.Client), Fields(sets.Client));
    EXPECT_EQ(taking.Timed.Members, sets.Timed.Members);
    EXPECT_EQ(taking.Client.Members, sets.Client.Members);
    EXPECT_EQ(taking.FirstPassClients, sets.FirstPassClients);
    return sets;
}

TEST(SessionGrouping, MinutesAreWholeAndTruncated) {
    EXPECT_EQ(MinutesBetween(0, 30 * OneMinute - 1), 29);
    EXPECT_EQ(MinutesBetween(30 * OneMinute, 0), 30);
    EXPECT_EQ(MinutesBetween(5, 5), 0);
}

TEST(SessionGrouping, SetsOfHandMadeSequences) {
    struct Case {
        const char* name;
        std::vector<TSessionSeed> seeds;
        bool secondPass;
        const char* timed;
        const char* client;
    };
    const Case cases[] = {
        {"nothing", {}, false, "", ""},
        {"one line", {Seed(1, 0)}, false, "0", "0"},
        {"29:59.999 apart: one visit", {Seed(1, 0), Seed(1, 30 * OneMinute - 1)}, false, "0,1", "0,1"},
        {"exactly 30:00 apart: two visits of one client",
         {Seed(1, 0), Seed(1, 30 * OneMinute)},
         false,
         "0|1",
         "0,1"},
        {"the time-out counts from the last hit",
         {Seed(1, 0), Seed(1, 20 * OneMinute), Seed(1, 45 * OneMinute), Seed(1, 75 * OneMinute)},
         false,
         "0,1,2|3",
         "0,1,2,3"},
        {"arrival order does not matter",
         {Seed(1, 45 * OneMinute), Seed(2, 0), Seed(1, 0), Seed(1, 20 * OneMinute)},
         false,
         "2,3,0|1",
         "2,3,0|1"},
        {"two clients, one visitor ID, within the time-out",
         {Seed(1, 0, 7), Seed(2, 5 * OneMinute, 7)},
         false,
         "0,1",
         "0,1"},
        {"two clients, one visitor ID, days apart",
         {Seed(1, 0, 7), Seed(2, 3 * OneDay, 7)},
         true,
         "0|1",
         "0,1"},
        {"different visitor IDs of one client never share a visit",
         {Seed(1, 0, 7), Seed(1, OneMinute, 8)},
         true,
         "0|1",
         "0,1"},
        {"a line without visitor ID joins the client's visit that has one",
         {Seed(1, 0, 7), Seed(1, OneMinute)},
         true,
         "1,0",
         "1,0"},
        {"lines without visitor ID stay apart from that client's later visit with one",
         {Seed(1, 0), Seed(1, 100 * OneMinute), Seed(1, 50 * OneMinute, 7)},
         true,
         "0|1|2",
         "0,1,2"},
        {"the second pass joins only sessions with a visitor ID",
         {Seed(1, 0, 7), Seed(2, OneDay), Seed(3, 2 * OneDay, 7), Seed(4, 3 * OneDay)},
         true,
         "1|3|0|2",
         "1|3|0,2"},
        {"neighbours with one visitor ID join in the first pass already",
         {Seed(1, 0, 7), Seed(2, 3 * OneDay, 7)},
         false,
         "0|1",
         "0,1"},
    };
    for (const Case& c : cases) {
        const TSessionSets sets = Group(c.seeds, c.secondPass);
        EXPECT_EQ(Members(sets.Timed), c.timed) << c.name;
        EXPECT_EQ(Members(sets.Client), c.client) << c.name;
        const auto [marked, found] = OneTimedMarks(sets);
        EXPECT_EQ(marked, found) << c.name;
    }
}

TEST(SessionGrouping, SeedsAreTakenByVisitorIDClientTimeAndArrival) {
    // Values drawn from a few, so that keys, times and runs repeat; the keys sit on both sides of the
    // sort's digit boundaries, and the long runs of the few keys cross the parts the work is cut into.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> clients;
        std::vector<std::uint32_t> visitors;
    };
    const Case cases[] = {
        {"one client", {5}, {None}},
        {"few clients", {0, 1, 2, 3}, {None}},
        {"clients across digits", {2047, 2048, 4095, 4096, (1u << 22) - 1, 1u << 22, 0xFFFFFFFF}, {None}},
        {"visitor IDs across digits", {1, 2}, {None, 2047, 2048, (1u << 22) + 1, 0xFFFFFFFF}},
        {"both at the top", {0, 0xFFFFFFFE, 0xFFFFFFFF}, {None, 0xFFFFFFFE, 0xFFFFFFFF}},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::vector<TSessionSeed> seeds(20000);
        for (TSessionSeed& seed : seeds)
            seed = Seed(c.clients[random() % c.clients.size()],
                        static_cast<std::int64_t>(random() % 50) * OneMinute,
                        c.visitors[random() % c.visitors.size()]);
        TLargeVector<std::uint32_t> expected(seeds.size());
        std::iota(expected.begin(), expected.end(), 0u);
        std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::tuple(seeds[a].VisitorID, seeds[a].Client, seeds[a].Millis, a) <
                   std::tuple(seeds[b].VisitorID, seeds[b].Client, seeds[b].Millis, b);
        });
        const TSessionSets sets = Group(seeds);
        EXPECT_EQ(sets.Timed.Members, expected) << c.name;
        EXPECT_EQ(sets.Client.Members, expected) << c.name;
        const auto [marked, found] = OneTimedMarks(sets);
        EXPECT_EQ(marked, found) << c.name;
    }
}

TEST(SessionGrouping, AClientSessionTakesAVisitorIDOnlyThroughTheTimeOutRule) {
    // Client 1 without visitor ID at 0 and again at 40 minutes with visitor 7: the second line starts a new
    // visit and joins the client session without lending it its ID, so the second pass leaves the client
    // session apart from client 2's visit with the same ID.
    const std::vector<TSessionSeed> late = {Seed(1, 0), Seed(1, 40 * OneMinute, 7), Seed(2, OneDay, 7)};
    TSessionSets sets = Group(late, true);
    EXPECT_EQ(Members(sets.Client), "0,1|2");
    EXPECT_EQ(sets.Client.Groups[0].VisitorID, None);

    // Within the time-out the ID is taken over, and the second pass joins both clients.
    const std::vector<TSessionSeed> early = {Seed(1, 0), Seed(1, 10 * OneMinute, 7), Seed(2, OneDay, 7)};
    sets = Group(early, true);
    EXPECT_EQ(Members(sets.Timed), "0,1|2");
    EXPECT_EQ(sets.Timed.Groups[0].VisitorID, 7u);
    EXPECT_EQ(Members(sets.Client), "0,1,2");
}

TEST(SessionGrouping, IdentityComesFromTheFirstLineAndMissingMarksFromTheOthers) {
    std::vector<TSessionSeed> seeds = {Seed(1, 0), Seed(1, OneMinute), Seed(1, 2 * OneMinute)};
    seeds[1].Resolution = 3;
    seeds[1].Tagged = 1;
    seeds[2].Resolution = 4;
    seeds[2].HasCookie = 1;
    const TSessionSets sets = Group(seeds);
    ASSERT_EQ(sets.Timed.Groups.size(), 1u);
    const TSessionGroup& visit = sets.Timed.Groups[0];
    EXPECT_EQ(visit.First, 0u);
    EXPECT_EQ(visit.Resolution, 3u);
    EXPECT_EQ(visit.Tagged, 1);
    EXPECT_EQ(visit.HasCookie, 1);
}

// The first pass cut into parts gives what one walk along the whole order gives, however it is cut.
void ExpectSameInParts(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules,
                       const std::string& name) {
    const TSessionSets whole = GroupSessions(seeds, rules, 1);
    for (const std::size_t parts :
         {std::size_t{2}, std::size_t{3}, std::size_t{8}, std::size_t{64}, seeds.size()}) {
        const TSessionSets cut = GroupSessions(seeds, rules, parts);
        const std::string where = name + ", " + std::to_string(parts) + " parts";
        EXPECT_EQ(Fields(cut.Timed), Fields(whole.Timed)) << where;
        EXPECT_EQ(Fields(cut.Client), Fields(whole.Client)) << where;
        EXPECT_EQ(cut.Timed.Members, whole.Timed.Members) << where;
        EXPECT_EQ(cut.Client.Members, whole.Client.Members) << where;
        EXPECT_EQ(cut.FirstPassClients, whole.FirstPassClients) << where;
    }
}

TEST(SessionGrouping, PartsOfTheFirstPassMeetWhereSessionsEnd) {
    TSessionGrouping rules;
    rules.NoVisitorID = None;
    rules.SecondPass = true;
    // Where two neighbours of the order have other clients and visitor IDs, a client session may still run
    // on: the session of client 1 takes in client 2's line through visitor 7 and then client 1's line with
    // visitor 8 through its client.
    const std::vector<TSessionSeed> runsOn = {Seed(1, 0, 7), Seed(2, OneMinute, 7), Seed(1, OneDay, 8),
                                              Seed(3, OneDay, 8)};
    EXPECT_EQ(Members(GroupSessions(runsOn, rules, 1).Client), "0,1,2,3");
    ExpectSameInParts(runsOn, rules, "a client session across visitor IDs");

    // Lines drawn from a few clients, visitor IDs and times, with gaps on both sides of the time-out.
    struct Case {
        const char* name;
        std::uint32_t clients;
        std::vector<std::uint32_t> visitors;
        std::uint32_t noVisitorID;
        std::int64_t spanMinutes; // the times lie in it, six seconds apart
    };
    const Case cases[] = {
        {"no visitor IDs, one client", 1, {None}, None, 9000},
        {"no visitor IDs, many clients", 50, {None}, None, 2000},
        {"no visitor IDs, gaps near the time-out", 8, {None}, None, 1200},
        {"some visitor IDs, few clients", 4, {None, None, None, 7, 8, 9}, None, 400},
        {"visitor IDs on every line", 6, {7, 8, 9}, None, 400},
        {"'-' ranked amid the visitor IDs", 5, {3, 8, 8, 12}, 8, 400},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        rules.NoVisitorID = c.noVisitorID;
        for (int round = 0; round < 20; ++round) {
            std::vector<TSessionSeed> seeds(300);
            for (TSessionSeed& seed : seeds) {
                seed = Seed(random() % c.clients,
                            static_cast<std::int64_t>(random() % (c.spanMinutes * 10)) * OneMinute / 10,
                            c.visitors[random() % c.visitors.size()]);
                seed.Resolution = random() % 3;
                seed.Tagged = random() % 2;
                seed.HasCookie = random() % 2;
            }
            ExpectSameInParts(seeds, rules, c.name);
        }
    }
}

TEST(SessionGrouping, PartsOfManySessionsAreJoinedInOrder) {
    // Mostly one line a session, so that each part holds tens of thousands of sessions.
    TSessionGrouping rules;
    rules.NoVisitorID = None;
    std::mt19937 random(5);
    std::vector<TSessionSeed> seeds(150'000);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = Seed(random() % 20'000, static_cast<std::int64_t>(i) * OneMinute / 4);
    const TSessionSets whole = GroupSessions(seeds, rules, 1);
    ASSERT_GT(whole.Timed.Groups.size(), 100'000u);
    for (const std::size_t parts : {std::size_t{2}, std::size_t{3}, std::size_t{16}}) {
        const TSessionSets cut = GroupSessions(seeds, rules, parts);
        EXPECT_EQ(Fields(cut.Timed), Fields(whole.Timed)) << parts << " parts";
        EXPECT_EQ(Fields(cut.Client), Fields(whole.Client)) << parts << " parts";
        EXPECT_EQ(cut.Client.Members, whole.Client.Members) << parts << " parts";
    }
}

} // namespace
} // namespace qfo
