/*
 * Tests of TQuarryModel through ModelFixture, which builds clients, referers and sessions and
 * finishes the load. They check a bare model's fallback dates, the lists and special items of an
 * empty load, and the date span across sessions. They also cover robot verdicts: repeat and
 * threaded decisions, spider-domain tests, and resets. The rest covers the three session
 * orderings, lookups by address or host, hit lists packed by FinishSessions, and tag paths. Tests
 * that query dates, lookups or robot verdicts call FinishSessions first.
 */
#include "model/CsUriQuery.h"
#include "model/LocationList.h"
#include "model/Path.h"
#include "model/Resolution.h"
#include "model/ResolvedDomainItem.h"
#include "model/SearchEngine.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "support/ModelFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qfo {
namespace {

using test::ModelFixture;

// Times are days, as in 40000.5, so one second is 1/86400 of a day; 3600 * Second is 1/24, about
// 0.0417.
constexpr double Second = 1.0 / 86400;

// An empty subclass, so TEST_F bodies can reach the fixture's model() and its session and client
// builders.
class QuarryModelTest : public ModelFixture {};

// No fixture and no load: the lists stay null, and both dates fall back to the whole-day part of
// Now(), i.e. the start of today.
TEST(QuarryModel, DatesWithoutSessionsAreToday) {
    TQuarryModel bare;
    EXPECT_EQ(bare.Hits, nullptr);
    EXPECT_EQ(bare.TagImageStem, nullptr);
    EXPECT_FALSE(bare.HasBytes);
    const double today = std::floor(Now());
    EXPECT_EQ(bare.GetFirstDate(), today);
    EXPECT_EQ(bare.GetLastDate(), today);
}

TEST_F(QuarryModelTest, AnEmptyLoadHasEveryListAndSpecialItem) {
    // Finishing with no sessions must still create every list and special item.
    FinishSessions();
    const TQuarryModel& m = model();
    const std::vector<const void*> lists{m.Hits.get(),
                                         m.Domains.get(),
                                         m.Stems.get(),
                                         m.Directories.get(),
                                         m.Queries.get(),
                                         m.QueryParts.get(),
                                         m.FileTypes.get(),
                                         m.CsUserAgents.get(),
                                         m.Users.get(),
                                         m.Referers.get(),
                                         m.RefererGroups.get(),
                                         m.Countries.get(),
                                         m.Regions.get(),
                                         m.Cities.get(),
                                         m.SearchEngines.get(),
                                         m.SearchPhrases.get(),
                                         m.SearchWords.get(),
                                         m.Paths.get(),
                                         m.OperatingSystems.get(),
                                         m.Browsers.get(),
                                         m.VisitorIDs.get(),
                                         m.Resolutions.get(),
                                         m.TimeSpent.get(),
                                         m.OwnSiteGroups.get(),
                                         m.TimedSessions.get(),
                                         m.ClientSessions.get()};
    for (const void* list : lists)
        EXPECT_NE(list, nullptr);
    // Sessions is a plain pointer to the list owned by TimedSessions, not a separate list.
    EXPECT_EQ(m.Sessions, m.TimedSessions.get());
    EXPECT_EQ(m.TimedSessions->Count(), 0);
    EXPECT_EQ(m.DirectReferer->Text, "[ Direct ]");
    EXPECT_EQ(m.DirectReferer->Group->Text, "[ Direct ]");
    EXPECT_EQ(m.UnknownReferer->Group->Text, "[ Unknown ]");
    // The count of 2 is the direct and the unknown referer, created even with no hits.
    EXPECT_EQ(m.Referers->Count(), 2);
    EXPECT_EQ(m.UnknownOperatingSystem->Text, "[ Unknown ]");
    EXPECT_EQ(m.UnknownBrowser->Text, "[ Unknown ]");
    EXPECT_EQ(m.NoUser->Text, "-");
    EXPECT_EQ(m.UnknownResolution->Text, "[ Unknown ]");
    EXPECT_EQ(m.NoVisitorID->Text, "-");
    EXPECT_EQ(m.OwnSiteGroups->Count(), 0);
    // These two lists hold items they do not own, so clearing them frees nothing.
    EXPECT_FALSE(m.OwnSiteGroups->OwnsObjects());
    EXPECT_FALSE(m.Cities->OwnsObjects());
    EXPECT_FALSE(m.Paths->Sorted());
    EXPECT_FALSE(m.OperatingSystems->Sorted());
    EXPECT_TRUE(m.Referers->Sorted());
    // With no sessions the first date is still today, as for a bare model.
    EXPECT_EQ(m.GetFirstDate(), std::floor(Now()));
}

TEST_F(QuarryModelTest, FirstAndLastDatesSpanEverySession) {
    // The session that starts last ends first: the last date is the latest hit of all sessions.
    Session({{0}, {3600}}, Client("192.0.2.1"), 40000.5);
    // This session ends at 40000.52 + 60 s, about 40000.5207, before the first one's last hit at
    // about 40000.5417.
    Session({{0}, {60}}, Client("192.0.2.2"), 40000.52);
    FinishSessions();
    EXPECT_EQ(model().GetFirstDate(), 40000.5);
    // A near check, since 3600 seconds expressed in days is not exact in binary.
    EXPECT_NEAR(model().GetLastDate(), 40000.5 + 3600 * Second, 1e-9);
}

TEST_F(QuarryModelTest, RobotVerdictsReachTheirFixedPoint) {
    TDomainItem* shared = Client("198.51.100.1");
    // Decided first, this session looks human; its sibling's robots.txt request marks the client.
    TSessionItem* looksHuman = Session({{0, "/a.htm"}, {30, "/b.htm"}, {60, "/c.htm"}}, shared, 40000.1);
    TSessionItem* robot = Session({{0, "/robots.txt"}, {30, "/b.htm"}}, shared, 40000.2);
    TSessionItem* tagged = Session({{0, "/a.htm"}, {30, "/b.htm"}}, shared, 40000.3);
    // A tagged session stays human even when its client is marked a robot.
    tagged->Tagged = 1;
    // A different client, so the robots.txt request above does not reach it.
    TSessionItem* other = Session({{0, "/a.htm"}, {30, "/b.htm"}}, Client("198.51.100.2"), 40000.4);
    FinishSessions();
    model().DecideRobotStates();
    const auto verdicts = [&] {
        std::vector<int> states;
        for (const TSessionItem* session : {looksHuman, robot, tagged, other})
            states.push_back(session->RobotState);
        return states;
    };
    const std::vector<int> expected{RobotYes, RobotYes, RobotHuman, RobotHuman};
    EXPECT_EQ(verdicts(), expected) << "a robot client's sessions are robots unless tagged";
    // A client state of 2 is how a client is marked a robot.
    EXPECT_EQ(shared->RobotState, 2);
    // Deciding again must not flip any verdict: the states have reached their fixed point.
    model().DecideRobotStates();
    EXPECT_EQ(verdicts(), expected) << "deciding again changes nothing";
    model().ReclassifyRobots();
    EXPECT_EQ(verdicts(), expected) << "a reclassification gives the same verdicts";
    // Only this client's state is cleared before its sessions are decided again.
    model().ResetRobotStatesOfClient(*shared);
    model().DecideRobotStates();
    EXPECT_EQ(verdicts(), expected) << "the sessions of one client decide again alike";
}

// Clients of each kind many times over, so that the verdicts are decided on several threads, with their
// sessions interleaved in the set: a run gives what deciding the sessions one after another in the set's
// order, again and again until none is left undecided, gives.
TEST_F(QuarryModelTest, RobotVerdictsOnSeveralThreadsMatchOneSessionAfterAnother) {
    // Agents matching "bot" and addresses matching "10.9.*" count as spiders for this test.
    SpiderAgentList.LoadFromLines({"bot"});
    SpiderDomainList.LoadFromLines({"10.9.*"});
    TRefererItem* search = Referer("http://search.example/?q=shoes");
    // Sessions of kind Phrase take their first hit from this referer, which carries the search
    // phrase.
    search->Phrase = model().SearchPhrases->FindOrAddKey("shoes");
    enum TKind { Human, RobotsTxt, Fast, FastTagged, Phrase, Spider };
    struct TPlanned {
        TKind kind;
        bool decidedBefore = false; // a person by an earlier run
    };
    struct TClientKind {
        const char* name;
        std::vector<TPlanned> sessions;
        bool listed = false;     // the address is a listed spider domain
        bool knownRobot = false; // a robot by an earlier run
        // The sessions of this kind get their client cleared after they are made.
        bool clientless = false;
    };
    const TClientKind kinds[] = {
        {"a person", {{Human}, {Human}}},
        {"a robots.txt sibling marks the client", {{Human}, {RobotsTxt}, {FastTagged}, {Phrase}, {Human}}},
        {"the marking session comes last", {{Phrase}, {Human}, {Fast}}},
        {"a listed spider agent", {{Spider}, {Human}}},
        {"decided before, sent back by a new robot", {{Phrase, true}, {Human, true}, {RobotsTxt}}},
        {"a listed spider domain", {{Human}, {FastTagged}}, true},
        {"a robot by an earlier run", {{Human}, {Phrase}}, false, true},
        {"no client", {{Fast}, {Human}}, false, false, true},
    };
    // 8 kinds times 700 copies give 5600 clients and 21 * 700 = 14700 sessions.
    constexpr int Copies = 700;
    const auto make = [&](TKind kind, TDomainItem* client, double start) {
        switch (kind) {
        case Human:
            return Session({{0, "/a.htm"}, {30, "/b.htm"}, {60, "/c.htm"}}, client, start);
        case RobotsTxt:
            return Session({{0, "/robots.txt"}, {30, "/b.htm"}}, client, start);
        case Fast:
        case FastTagged:
            // Hits 0.3 s apart, far faster than the 30 s steps of the other kinds.
            return Session({{0, "/a.htm"}, {0.3, "/b.htm"}, {0.6, "/c.htm"}}, client, start);
        case Phrase:
            return Session({{0, "/a.htm", 100, 0, search}, {30, "/b.htm"}, {60, "/c.htm"}}, client, start);
        case Spider:
            // The user agent matches the "bot" line, as "SomeBot" does in a later test.
            return Session({{0, "/a.htm"}, {30, "/b.htm"}}, client, start, "GoodBot/1.0");
        }
        // Keeps every path of the lambda returning the same pointer type.
        return static_cast<TSessionItem*>(nullptr);
    };
    struct TMade {
        TSessionItem* session;
        TPlanned planned;
    };
    std::vector<TMade> made;
    std::vector<TDomainItem*> knownRobots;
    for (int copy = 0; copy < Copies; ++copy)
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            // n numbers each client uniquely; its address is n / 256 and n % 256, e.g. n = 5599
            // gives 10.1.21.223.
            const int n = copy * static_cast<int>(std::size(kinds)) + static_cast<int>(k);
            TDomainItem* client = Client((kinds[k].listed ? "10.9." : "10.1.") + std::to_string(n / 256) +
                                         "." + std::to_string(n % 256));
            if (kinds[k].knownRobot)
                knownRobots.push_back(client);
            for (std::size_t s = 0; s < kinds[k].sessions.size(); ++s) {
                // A client's sessions are 0.1 day apart, and n * 1e-6 day (at most about 484 s)
                // shifts clients within each step, so the set interleaves all clients' s-th
                // sessions.
                TSessionItem* session = make(kinds[k].sessions[s].kind, client, 40000 + s * 0.1 + n * 1e-6);
                // Cleared after creation, so the session was still built and counted under a
                // client.
                if (kinds[k].clientless)
                    session->Client = nullptr;
                made.push_back({session, kinds[k].sessions[s]});
            }
        }
    FinishSessions();
    // Both runs must start from the same states: everything is reset, then the tags, the earlier
    // human verdicts and the known robot clients are put back. Tags are rewritten each time
    // because verdicts compares them too.
    const auto prepare = [&] {
        model().ResetRobotStates();
        for (const TMade& m : made) {
            m.session->Tagged = m.planned.kind == FastTagged || m.planned.kind == Spider;
            if (m.planned.decidedBefore)
                m.session->RobotState = RobotHuman;
        }
        for (TDomainItem* client : knownRobots)
            client->RobotState = 2;
    };
    // Flattens each session's state and tag, then every domain's state, into one vector for
    // comparison.
    const auto verdicts = [&] {
        std::vector<int> states;
        for (const TMade& m : made)
            states.insert(states.end(), {m.session->RobotState, m.session->Tagged});
        for (const TDomainItem* client : *model().Domains)
            states.push_back(client->RobotState);
        return states;
    };
    prepare();
    // The reference run: pass over the set in order, deciding each undecided session, until a pass
    // leaves none undecided.
    for (bool undecided = true; undecided;) {
        for (TSessionItem* session : *model().TimedSessions)
            if (session->RobotState == RobotUndecided)
                session->IsRobot(model());
        undecided =
            std::any_of(model().TimedSessions->begin(), model().TimedSessions->end(),
                        [](const TSessionItem* session) { return session->RobotState == RobotUndecided; });
    }
    const std::vector<int> oneAfterAnother = verdicts();
    prepare();
    // The threaded decision over the same starting states must give exactly the reference result.
    model().DecideRobotStates();
    EXPECT_EQ(verdicts(), oneAfterAnother);

    // The phrase session decided before the run is sent back by its sibling and decides by its own signs.
    std::vector<int> sentBack;
    // The first two sessions decided before belong to copy 0 of that kind, the Phrase session then
    // the Human one; the Human one ends a robot.
    for (const TMade& m : made)
        if (m.planned.decidedBefore && sentBack.size() < 2)
            sentBack.push_back(m.session->RobotState);
    EXPECT_EQ(sentBack, (std::vector<int>{RobotHuman, RobotYes}));
}

TEST_F(QuarryModelTest, SpiderDomainsAreTestedOncePerRunAndAgainAfterIt) {
    SpiderDomainList.LoadFromLines({"crawler.example"});
    TDomainItem* client = Client("198.51.100.7");
    // A resolved name with no host name yet, so the domain list cannot match during the first run.
    TResolvedDomainItem name(client->Address);
    client->Resolved = &name;
    TSessionItem* first = Session({{0, "/a.htm"}, {30, "/b.htm"}}, client, 40000.1);
    TSessionItem* second = Session({{0, "/a.htm"}, {30, "/b.htm"}}, client, 40000.2);
    FinishSessions();
    model().DecideRobotStates();
    EXPECT_EQ(first->RobotState, RobotHuman);
    EXPECT_EQ(second->RobotState, RobotHuman);
    // Now the host falls under the listed domain.
    name.SetHostName("bot1.crawler.example", 40000.5);
    EXPECT_TRUE(client->IsRobot()) << "outside a run the list is tested on every call";
    // The client's cached verdict is cleared, so reclassification tests the list again.
    client->ResetRobotState();
    model().ReclassifyRobots();
    EXPECT_EQ(first->RobotState, RobotYes);
    EXPECT_EQ(second->RobotState, RobotYes);
    SpiderDomainList.LoadFromLines({});
    // With the list emptied, reclassifying turns both sessions and the client back.
    model().ReclassifyRobots();
    EXPECT_EQ(first->RobotState, RobotHuman) << "the edited list decides now";
    EXPECT_EQ(client->RobotState, 0);
}

TEST_F(QuarryModelTest, ResetRobotStatesForgetsEveryVerdict) {
    SpiderAgentList.LoadFromLines({"bot"});
    // Hits at 0 and 60 s with an agent that the "bot" line marks as a spider.
    TSessionItem* session = Session({{0}, {60, "/b.htm"}}, Client("198.51.100.9"), 40000, "SomeBot");
    FinishSessions();
    model().DecideRobotStates();
    TCsUserAgentItem* agent = session->GetCsUserAgent();
    ASSERT_EQ(session->RobotState, RobotYes);
    ASSERT_EQ(agent->SpiderState, TCsUserAgentItem::Spider);
    ASSERT_EQ(session->Client->RobotState, 2);
    // The reset clears the session, the agent's cached spider state and the client together.
    model().ResetRobotStates();
    EXPECT_EQ(session->RobotState, RobotUndecided);
    EXPECT_EQ(agent->SpiderState, TCsUserAgentItem::SpiderUndecided);
    EXPECT_EQ(session->Client->RobotState, 0);
    // Deciding with an empty list gives human, showing the agent's cached verdict was truly
    // forgotten.
    SpiderAgentList.LoadFromLines({});
    model().DecideRobotStates();
    EXPECT_EQ(session->RobotState, RobotHuman) << "the edited spider list decides now";
}

TEST_F(QuarryModelTest, SessionOrders) {
    TDomainItem* low = Client("10.0.0.1");
    TDomainItem* high = Client("10.0.0.2");
    TDomainItem* named = model().Domains->FindOrAddHost("crawler.example");
    TVisitorIDItem* alice = model().VisitorIDs->FindOrAddKey("alice");
    TVisitorIDItem* bob = model().VisitorIDs->FindOrAddKey("Bob");
    // Each case gives the expected sign of Compare(a, b) for the session, client and visitor
    // orderings.
    struct {
        const char* name;
        TDomainItem* clientA;
        double startA;
        TVisitorIDItem* visitorA;
        TDomainItem* clientB;
        double startB;
        TVisitorIDItem* visitorB;
        int sessionOrder, cipOrder, visitorOrder;
    } const cases[] = {
        {"earlier start first", high, 1, alice, low, 2, alice, -1, 1, -1},
        {"within a second: client decides", high, 1, alice, low, 1 + 0.5 * Second, alice, 1, 1, 0},
        {"addresses before names; the first pass by creation", named, 1, alice, low, 1, alice, 1, 1, 0},
        {"visitor IDs first, in byte order", low, 2, alice, low, 1, bob, 1, 1, 1},
    };
    const TSessionList bySession;
    const TSessionListByCipUseragentTime byCip;
    const TSessionListByVisitorID byVisitor;
    // Reduces any compare result to -1, 0 or 1.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto& c : cases) {
        // Bare sessions carrying only the three fields the comparers read.
        TSessionItem a;
        TSessionItem b;
        a.Client = c.clientA;
        a.StartTime = c.startA;
        a.VisitorID = c.visitorA;
        b.Client = c.clientB;
        b.StartTime = c.startB;
        b.VisitorID = c.visitorB;
        EXPECT_EQ(sign(bySession.Compare(a, b)), c.sessionOrder) << c.name;
        // Swapping the arguments must reverse the session order.
        EXPECT_EQ(sign(bySession.Compare(b, a)), -c.sessionOrder) << c.name;
        EXPECT_EQ(sign(byCip.Compare(a, b)), c.cipOrder) << c.name;
        EXPECT_EQ(sign(byVisitor.Compare(a, b)), c.visitorOrder) << c.name;
    }
}

TEST_F(QuarryModelTest, FindByAddressOrHostTakesStartsWithinASecond) {
    TDomainItem* address = Client("10.0.0.1");
    TDomainItem* named = model().Domains->FindOrAddHost("Host.Example");
    TSessionItem* early = Session({{0}}, address, 40000);
    TSessionItem* close = Session({{0}}, address, 40000 + 0.6 * Second);
    // Five seconds after the first, too far from the query time to be found.
    Session({{0}}, address, 40000 + 5 * Second);
    Session({{0}}, Client("10.0.0.2"), 40000);
    TSessionItem* byName = Session({{0}}, named, 40000);
    FinishSessions();
    // The result list refers to sessions it does not own.
    TSessionList found(TOwnership::Refers);
    TIPAddress ip;
    StrToIP("10.0.0.1", ip);
    // Querying at +0.3 s: the first start is 0.3 s before it and the second 0.3 s after, both
    // within a second.
    model().Sessions->FindByIP(found, ip, 40000 + 0.3 * Second);
    // Sessions within a second of each other and of one client are equal, so their order is not defined.
    std::vector<TSessionItem*> sessions(found.begin(), found.end());
    std::sort(sessions.begin(), sessions.end(),
              [](const TSessionItem* a, const TSessionItem* b) { return a->StartTime < b->StartTime; });
    EXPECT_EQ(sessions, (std::vector<TSessionItem*>{early, close}));
    TSessionList foundByName(TOwnership::Refers);
    // The lookup in lower case finds the host added as "Host.Example".
    model().Sessions->FindByHost(foundByName, "host.example", 40000);
    EXPECT_EQ((std::vector<TSessionItem*>(foundByName.begin(), foundByName.end())),
              std::vector<TSessionItem*>{byName});
}

TEST_F(QuarryModelTest, SessionSetsKeepTheirHitsAfterPacking) {
    TSessionItem* session = Session({{0}, {10, "/b.htm"}, {20, "/c.htm"}});
    TSessionItem* single = Session({{0}}, Client("10.9.9.9"));
    const std::vector<TLogItem*> before(session->Hits.begin(), session->Hits.end());
    FinishSessions();
    EXPECT_EQ((std::vector<TLogItem*>(session->Hits.begin(), session->Hits.end())), before);
    // Zero bytes of its own: after packing the hits live in the set's shared block.
    EXPECT_EQ(session->Hits.BytesReserved(), 0u) << "the set's block holds the hits";
    EXPECT_EQ(single->Hits.Count(), 1);
    TLogItem* extra = model().Hits->CreateItem();
    // 30 s after start, later than the existing hits at 0, 10 and 20 s.
    extra->Time = session->StartTime + 30 * Second;
    session->Hits.Add(extra);
    EXPECT_EQ(session->Hits.Count(), 4) << "a packed list that grows takes a block of its own";
    EXPECT_EQ(session->Hits.GetItem(3), extra);
}

TEST_F(QuarryModelTest, TagPathsBelongToTagHitsOnly) {
    TSessionItem* session = Session({{0, "/qfo_log/qfo_log.gif"}, {1, "/a.htm"}});
    TLogItem* tagHit = session->Hits.GetItem(0);
    TCsUriStemItem* shop = Stem("/shop/");
    // The first hit's path is the tag image, so it can carry a tag path.
    tagHit->SetTagPath(shop);
    EXPECT_EQ(tagHit->GetTagPath(), shop);
    EXPECT_EQ(session->Hits.GetItem(1)->GetTagPath(), nullptr);
    // Setting null clears a tag path that was set.
    tagHit->SetTagPath(nullptr);
    EXPECT_EQ(tagHit->GetTagPath(), nullptr);
}

} // namespace
} // namespace qfo
