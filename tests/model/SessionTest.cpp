/*
 * Checks the figures a session works out from its hits: distinct stems by class, bytes and speed,
 * and durations in the time-out and client modes. It also covers the entry referrer, the first
 * known system, browser and user, the path of stems, client sessions made from time-out ones,
 * robot verdicts and sorting by client ranks. Sessions come from the fixture's Session helper,
 * whose hit specs give an offset in seconds, a stem, a byte count, a time taken in milliseconds
 * and a referrer. Several cases pair a session that works out its figures in one pass with a twin
 * that counts in its getters, and expect both to agree.
 */
#include "model/Session.h"

#include "model/Path.h"
#include "model/SearchEngine.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "support/ModelFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace qfo {
namespace {

using test::ModelFixture;

class SessionTest : public ModelFixture {};

// Each stem counts once however often it is hit: /a.htm three times still counts one page, and
// with the image two stems in all; a style sheet counts only among all stems.
TEST_F(SessionTest, CountsTakeEachStemOnceInItsFirstClass) {
    struct {
        std::vector<const char*> stems;
        int pages, files, images, all;
    } const cases[] = {
        {{"/a.htm", "/a.htm", "/a.htm", "/logo.gif"}, 1, 0, 1, 2},
        {{"/a.htm", "/b.htm", "/x.zip", "/x.zip", "/s.css", "/t.css"}, 2, 1, 0, 5},
        {{"/s.css"}, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        TSessionItem* session = Session({});
        for (const char* stem : c.stems) {
            TLogItem* hit = model().Hits->CreateItem();
            hit->Stem = Stem(stem);
            session->Hits.Add(hit);
        }
        EXPECT_EQ(session->GetStemCount(), c.all) << c.stems.front();
        EXPECT_EQ(session->GetPageCount(), c.pages);
        EXPECT_EQ(session->GetFileCount(), c.files);
        EXPECT_EQ(session->GetImageCount(), c.images);
    }
    TSessionItem* both = Session({{0, "/get.htm"}});
    // The stem is marked a file while it is also a page, so it belongs to two classes.
    model().Stems->FindOrAddKey("/get.htm")->IsFile = true;
    EXPECT_EQ(both->GetPageCount(), 1) << "a page that is also a file counts as a page";
    EXPECT_EQ(both->GetFileCount(), 0);
}

TEST_F(SessionTest, CountsPastSixteenBitsStayExact) {
    // Distinct stems in turn a page, a file, an image and another kind; a session takes the first n.
    constexpr int MostStems = 65'540;
    const char* const kinds[] = {".htm", ".zip", ".gif", ".css"};
    std::vector<TCsUriStemItem*> stems;
    for (int i = 0; i < MostStems; ++i) {
        char text[32];
        // Zero-padded numbers keep every name distinct, and i % 4 picks .htm, .zip, .gif and .css
        // in turn.
        std::snprintf(text, sizeof text, "/s%05d%s", i, kinds[i % 4]);
        stems.push_back(Stem(text));
    }
    // Below the 16 bits kept, their last two values (kept for "not counted" and "too many"), past them.
    for (const int n : {65'533, 65'534, 65'535, 65'536, MostStems}) {
        // A kind's stems are those with i % 4 equal to it among the first n: for n = 65'533, kind
        // 0 gives (65'533 + 3) / 4 = 16'384 and kinds 1 and 2 give 16'383 each.
        const auto ofKind = [n](int kind) { return (n - kind + 3) / 4; };
        TSessionItem* onePass = Session({});
        TSessionItem* onRequest = Session({});
        for (int i = 0; i < n; ++i) {
            // Both sessions take the same hits; only onePass works out its figures in one pass,
            // while onRequest counts in its getters.
            for (TSessionItem* session : {onePass, onRequest}) {
                TLogItem* hit = model().Hits->CreateItem();
                hit->Stem = stems[static_cast<std::size_t>(i)];
                session->Hits.Add(hit);
            }
        }
        onePass->CalculateFigures(model());
        for (TSessionItem* session : {onePass, onRequest}) {
            // Asked twice: counted or kept the first time, read or counted again the second.
            for (int ask = 0; ask < 2; ++ask) {
                EXPECT_EQ(session->GetStemCount(), n) << n << " stems, ask " << ask;
                EXPECT_EQ(session->GetPageCount(), ofKind(0)) << n;
                EXPECT_EQ(session->GetFileCount(), ofKind(1)) << n;
                EXPECT_EQ(session->GetImageCount(), ofKind(2)) << n;
            }
        }
    }
}

TEST_F(SessionTest, LongSessionsCountTheirStemsAsShortOnes) {
    // A stem comes back after others: pages a and e, a file, an image and another kind.
    const char* const cycle[] = {"/a.htm", "/b.zip", "/c.gif", "/d.css", "/a.htm", "/e.htm"};
    // Short sessions compare their stems, longer ones sort them, long ones mark them.
    for (const int n : {6, 16, 17, 32'767, 32'768, 40'000}) {
        TSessionItem* onePass = Session({});
        TSessionItem* onRequest = Session({});
        for (int i = 0; i < n; ++i) {
            for (TSessionItem* session : {onePass, onRequest}) {
                TLogItem* hit = model().Hits->CreateItem();
                hit->Stem = Stem(cycle[i % 6]);
                session->Hits.Add(hit);
            }
        }
        onePass->CalculateFigures(model());
        for (TSessionItem* session : {onePass, onRequest}) {
            EXPECT_EQ(session->GetStemCount(), 5) << n;
            EXPECT_EQ(session->GetPageCount(), 2) << n;
            EXPECT_EQ(session->GetFileCount(), 1) << n;
            EXPECT_EQ(session->GetImageCount(), 1) << n;
        }
    }
}

TEST_F(SessionTest, BytesAndSpeed) {
    struct {
        std::initializer_list<THitSpec> hits;
        std::uint64_t bytes;
        float speed;
    } const cases[] = {
        {{{0, "/a.htm", 1024, 0}, {1, "/b.htm", 1024, 0}}, 2048, 0},           // no logged time: 0
        {{{0, "/a.htm", 1024, 500}, {1, "/b.htm", 1024, 500}}, 2048, 2},       // 2 KB in one second
        {{{0, "/a.htm", 4'000'000'000u, 0}, {1, "/b.htm", 4'000'000'000u, 0}}, // sums past 32 bits
         8'000'000'000ull,
         0},
        // Hits of 4 GiB and more: every count kept exactly, the one just below the large ones too.
        {{{0, "/a.zip", 1ull << 40, 0}, {1, "/b.zip", 0xFFFF'FFFFull, 0}, {2, "/c.zip", 0xFFFF'FFFEull, 0}},
         (1ull << 40) + 0xFFFF'FFFFull + 0xFFFF'FFFEull,
         0},
    };
    for (const auto& c : cases) {
        TSessionItem* session = Session(c.hits);
        auto spec = c.hits.begin();
        // The hits are compared with the specs in the same order; each keeps its own count, even
        // 2^40 and the two just below 2^32.
        for (const TLogItem* hit : session->Hits)
            EXPECT_EQ(hit->GetBytes(), (spec++)->bytes);
        EXPECT_EQ(session->GetBytes(), c.bytes);
        // Speed is kilobytes per second of the hits' summed time taken: (2048 / 1024) / ((500 +
        // 500) / 1000) gives 2, and with no time logged it is 0.
        EXPECT_FLOAT_EQ(session->GetSpeed(), c.speed);
    }
}

TEST_F(SessionTest, DurationIsTheLongestTimeInSessionWithTimeTaken) {
    // Times are in days, so 86400 turns them into seconds. The duration runs to the latest hit
    // end: the hit at 20 s taking 15'000 ms ends at 35 s, after the one at 30 s taking 2'000 ms,
    // which ends at 32 s.
    TSessionItem* session = Session({{0}, {30, "/b.htm", 100, 2000}, {20, "/c.htm", 100, 15000}});
    FinishSessions();
    EXPECT_NEAR(session->GetDuration(model()) * 86400, 35.0, 1e-6);
    EXPECT_NEAR(session->TimedDuration * 86400, 35.0, 1e-6);
    EXPECT_EQ(session->ClientDuration, -1) << "the other set's duration is computed only when asked";
    // 35 seconds falls in the "30-60 seconds" band.
    EXPECT_EQ(session->GetTimeSpent(model())->Text, "30-60 seconds");

    // In the client mode the hits measure from their client sessions.
    auto clientSession = std::make_unique<TSessionItem>();
    // The client session starts 10 s before the time-out one and takes all its hits.
    clientSession->StartTime = session->StartTime - 10.0 / 86400;
    for (TLogItem* hit : session->Hits) {
        hit->ClientSession = clientSession.get();
        clientSession->Hits.Add(hit);
    }
    // Pointing Sessions at the client set selects the client mode; the hits now end 45 s after the
    // client session's start, 35 s plus the 10 s lead.
    model().Sessions = model().ClientSessions.get();
    EXPECT_NEAR(clientSession->GetDuration(model()) * 86400, 45.0, 1e-6);
    EXPECT_NEAR(session->GetLastHitTime(model()), session->StartTime + 10.0 / 86400 + 30.0 / 86400, 1e-9)
        << "the last hit measured from its client session, added to this session's start";
    // Pointing Sessions back at the time-out set selects the time-out mode again.
    model().Sessions = model().TimedSessions.get();
    EXPECT_NEAR(clientSession->GetDuration(model()) * 86400, 35.0, 1e-6)
        << "in the time-out mode a client session takes its hits' time-out sessions";
}

TEST_F(SessionTest, EntryReferrer) {
    // Both own URLs fall in one group; adding it to OwnSiteGroups makes them own-site referrers.
    TRefererItem* own = Referer("http://www.example.com/a.htm");
    TRefererItem* ownToo = Referer("http://www.example.com/b.htm");
    TRefererItem* outside = Referer("http://elsewhere.org/links.htm");
    TRefererItem* unknown = model().UnknownReferer;
    TRefererItem* direct = model().DirectReferer;
    model().OwnSiteGroups->Add(own->Group);
    struct {
        const char* name;
        std::initializer_list<TRefererItem*> referers;
        TRefererItem* entry;
    } const cases[] = {
        {"all own site", {own, ownToo}, direct},
        {"all unknown", {unknown, unknown}, unknown},
        {"own site first", {own, outside}, outside},
        {"unknown first, a known one later", {unknown, outside}, direct},
        {"unknown first, then the own site", {unknown, own}, direct},
        {"outside first", {outside, unknown}, outside},
    };
    // Own-site referrers are passed over when looking for the entry, so own then outside gives
    // outside and all own gives direct; an unknown first referrer gives direct unless every hit's
    // is unknown.
    for (const auto& c : cases) {
        TSessionItem* session = Session({});
        for (TRefererItem* referer : c.referers) {
            TLogItem* hit = model().Hits->CreateItem();
            hit->Stem = Stem("/a.htm");
            hit->Referer = referer;
            session->Hits.Add(hit);
        }
        EXPECT_EQ(session->GetReferer(model()), c.entry) << c.name;
    }
}

TEST_F(SessionTest, FirstKnownOperatingSystemBrowserAndUser) {
    // The curl agent maps to the unknown system and browser, so the second hit's agent decides;
    // the user comes from the third hit.
    TCsUserAgentItem* plain = model().CsUserAgents->FindOrAddKey("curl/8");
    plain->OperatingSystem = model().UnknownOperatingSystem;
    plain->Browser = model().UnknownBrowser;
    TCsUserAgentItem* known = model().CsUserAgents->FindOrAddKey("Mozilla/5.0 (Windows NT 10.0)");
    known->OperatingSystem = model().OperatingSystems->FindOrAddKey("Windows 10");
    known->Browser = model().Browsers->FindOrAddKey("Firefox");
    TSessionItem* session = Session({{0}, {1}, {2}});
    session->Hits.GetItem(0)->CsUserAgent = plain;
    session->Hits.GetItem(1)->CsUserAgent = known;
    session->Hits.GetItem(2)->User = model().Users->FindOrAddKey("alice");
    EXPECT_EQ(session->GetOperatingSystem(model()), known->OperatingSystem);
    EXPECT_EQ(session->GetUserAgent(model()), known->Browser);
    EXPECT_EQ(session->GetUser(model())->Text, "alice");
    EXPECT_EQ(session->GetCsUserAgent(), plain) << "the raw agent is the first hit's";
    // With nothing known, the session falls back to the model's unknown entries and NoUser.
    TSessionItem* none = Session({{0}});
    none->Hits.GetItem(0)->CsUserAgent = plain;
    EXPECT_EQ(none->GetOperatingSystem(model()), model().UnknownOperatingSystem);
    EXPECT_EQ(none->GetUserAgent(model()), model().UnknownBrowser);
    EXPECT_EQ(none->GetUser(model()), model().NoUser);
}

TEST_F(SessionTest, PathStemsModes) {
    // An image lies between two hits of /b.htm, and a file comes near the end.
    TSessionItem* session = Session(
        {{0, "/a.htm"}, {1, "/b.htm"}, {2, "/logo.gif"}, {3, "/b.htm"}, {4, "/c.zip"}, {5, "/d.htm"}});
    // GetPathStems appends to the vector it is given; the helper starts from an empty one and
    // keeps the texts.
    const auto texts = [&](int mode, int n) {
        std::vector<TCsUriStemItem*> stems;
        session->GetPathStems(stems, mode, n);
        std::vector<std::string_view> result;
        for (const TCsUriStemItem* stem : stems)
            result.push_back(stem->Text);
        return result;
    };
    using TTexts = std::vector<std::string_view>;
    // Mode 0 with count 0 gives the whole path: the image is left out and the two /b.htm hits it
    // separated become one step.
    EXPECT_EQ(texts(0, 0), (TTexts{"/a.htm", "/b.htm", "/c.zip", "/d.htm"})) << "an image between repeats";
    // Mode 1 takes the first n steps and mode 2 the last n; a count above the path's length gives
    // the whole path.
    EXPECT_EQ(texts(1, 2), (TTexts{"/a.htm", "/b.htm"}));
    EXPECT_EQ(texts(2, 3), (TTexts{"/b.htm", "/c.zip", "/d.htm"}));
    EXPECT_EQ(texts(2, 10), (TTexts{"/a.htm", "/b.htm", "/c.zip", "/d.htm"}));

    // These hits give the same stems once images and repeats are dropped.
    TSessionItem* same = Session({{0, "/a.htm"}, {1, "/b.htm"}, {2, "/b.htm"}, {3, "/c.zip"}, {4, "/d.htm"}});
    TSessionItem* images = Session({{0, "/logo.gif"}});
    FinishSessions();
    EXPECT_EQ(session->Path, same->Path) << "the same stem sequence is one path";
    // A session of images alone has no page or file, so it gets the bracketed path.
    EXPECT_EQ(images->Path->GetText(), "[ Not visited page or file ]");
}

TEST_F(SessionTest, FiguresInOnePassAreThoseOfTheGettersAndThePath) {
    const std::initializer_list<THitSpec> cases[] = {
        {{0, "/a.htm", 100, 20}},
        // Repeats in a row, an image between repeats on the path, hits out of time order, a large count.
        {{0, "/a.htm", 10, 0},
         {1, "/a.htm", 20, 40},
         {4, "/b.htm", 30, 0},
         {3, "/logo.gif", 1ull << 33, 700},
         {2, "/b.htm", 0, 10},
         {6, "/c.zip", 50, 0},
         {5, "/s.css", 60, 0}},
        {{0, "/logo.gif", 0, 0}, {3, "/s.css", 0, 0}},
    };
    for (const auto& hits : cases) {
        TSessionItem* session = Session(hits);
        // Starting from one stem, the list is later matched against the same start extended by
        // GetPathStems.
        std::vector<TCsUriStemItem*> stems = {Stem("/kept.htm")};
        session->CalculateFigures(model(), &stems);
        const std::uint64_t bytes = session->Bytes;
        const float speed = session->Speed;
        const double duration = session->GetDuration(model());
        const int counts[] = {session->GetPageCount(), session->GetFileCount(), session->GetImageCount(),
                              session->GetStemCount()};
        // The stored figures are overwritten so the getters below must work them out again from
        // the hits.
        session->Bytes = 0;
        session->Speed = -1;
        session->TimedDuration = session->ClientDuration = -1;
        EXPECT_EQ(bytes, session->GetBytes()) << hits.size() << " hits";
        EXPECT_EQ(speed, session->GetSpeed());
        EXPECT_EQ(duration, session->GetDuration(model()));
        // Counted on request by a session of the same hits that never made its figures in one pass.
        TSessionItem* counted = Session(hits);
        EXPECT_EQ(counts[0], counted->GetPageCount());
        EXPECT_EQ(counts[1], counted->GetFileCount());
        EXPECT_EQ(counts[2], counted->GetImageCount());
        EXPECT_EQ(counts[3], counted->GetStemCount());
        std::vector<TCsUriStemItem*> expected = {Stem("/kept.htm")};
        session->GetPathStems(expected, 0, 0);
        EXPECT_EQ(stems, expected) << "the path's stems follow what the list held";
    }
}

TEST_F(SessionTest, VisitedAnyAndAll) {
    // Two hits: a page under /shop/ and an image.
    TSessionItem* session = Session({{0, "/shop/cart.htm"}, {1, "/logo.gif"}});
    TCsUriStemList wanted(TOwnership::Refers);
    EXPECT_FALSE(session->VisitedAny(wanted));
    wanted.Add(Stem("/other.htm"));
    EXPECT_FALSE(session->VisitedAny(wanted));
    wanted.Add(Stem("/logo.gif"));
    EXPECT_TRUE(session->VisitedAny(wanted));
    // VisitedAll takes "*" patterns; an empty set gives true, and every pattern must match some
    // visited stem, which "/checkout*" does not.
    EXPECT_TRUE(session->VisitedAll({}));
    EXPECT_TRUE(session->VisitedAll({"/shop/*", "*.gif"}));
    EXPECT_FALSE(session->VisitedAll({"/shop/*", "/checkout*"}));
}

TEST_F(SessionTest, CreateFromTakesTheIdentityAndTheHits) {
    // A time-out session of two hits, with a client and a start of 41000.25 days.
    TSessionItem* source = Session({{0}, {5, "/b.htm"}}, Client("198.51.100.7"), 41000.25);
    source->Tagged = 1;
    source->HasCookie = 1;
    TSessionList clientSet;
    // CreateFrom adds the new session to the given list and copies start, client, tag and cookie
    // mark; each hit then names it as client session and keeps the source as time-out session.
    TSessionItem* made = SI::CreateFrom(*source, clientSet);
    EXPECT_EQ(clientSet.Count(), 1);
    EXPECT_EQ(made->StartTime, 41000.25);
    EXPECT_EQ(made->Client, source->Client);
    EXPECT_EQ(made->Tagged, 1);
    EXPECT_EQ(made->HasCookie, 1);
    EXPECT_EQ(made->Hits.Count(), 2);
    for (const TLogItem* hit : made->Hits) {
        EXPECT_EQ(hit->ClientSession, made);
        EXPECT_EQ(hit->TimedSession, source);
    }
}

// Robot verdicts: one session per row, each of its own client.
TEST_F(SessionTest, RobotTests) {
    // One spider entry, "bot"; the referrer gets a search phrase so that entering from it counts
    // as a search.
    SpiderAgentList.LoadFromLines({"bot"});
    TRefererItem* search = Referer("http://search.example/?q=shoes");
    search->Phrase = model().SearchPhrases->FindOrAddKey("shoes");
    const char* Browser = "Mozilla/5.0";
    // Three pages within 0.6 s make a robot unless tagged or entered from a search; a listed agent
    // stays a robot when tagged; robots.txt counts only as the first request; no bytes counts when
    // others have bytes.
    struct {
        const char* name;
        std::initializer_list<THitSpec> hits;
        const char* agent;
        bool tagged = false;
        bool robot;
    } const cases[] = {
        {"listed spider", {{0}, {100, "/b.htm"}}, "GoodBot/1.0", false, true},
        {"three pages within a second",
         {{0, "/a.htm"}, {0.3, "/b.htm"}, {0.6, "/c.htm"}},
         Browser,
         false,
         true},
        {"three pages, tagged", {{0, "/a.htm"}, {0.3, "/b.htm"}, {0.6, "/c.htm"}}, Browser, true, false},
        {"three pages, from a search",
         {{0, "/a.htm", 100, 0, search}, {0.3, "/b.htm"}, {0.6, "/c.htm"}},
         Browser,
         false,
         false},
        // The entry referrer is "[ Direct ]": a later hit's search does not count.
        {"three pages, a search after the entry",
         {{0, "/a.htm"}, {0.3, "/b.htm", 100, 0, search}, {0.6, "/c.htm"}},
         Browser,
         false,
         true},
        {"listed spider, tagged", {{0}, {100, "/b.htm"}}, "GoodBot/1.0", true, true},
        {"first request robots.txt", {{0, "/robots.txt"}, {100, "/b.htm"}}, Browser, false, true},
        {"robots.txt a second later",
         {{0, "/a.htm"}, {1, "/robots.txt"}, {100, "/b.htm"}},
         Browser,
         false,
         false},
        {"no bytes while the load has bytes", {{0, "/a.htm", 0}, {100, "/b.htm", 0}}, Browser, false, true},
        {"human", {{0, "/a.htm"}, {30, "/b.htm"}, {60, "/c.htm"}}, Browser, false, false},
    };
    std::vector<TSessionItem*> sessions;
    int address = 1;
    for (const auto& c : cases) {
        sessions.push_back(Session(c.hits, Client("203.0.113." + std::to_string(address++)), 40000, c.agent));
        sessions.back()->Tagged = c.tagged;
    }
    // The verdicts are read only after DecideRobotStates has run over the finished sessions.
    FinishSessions();
    model().DecideRobotStates();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sessions[i]->IsRobot(model()), cases[i].robot) << cases[i].name;
    // Index 5 is the tagged listed spider, which stays a robot.
    EXPECT_EQ(sessions[5]->Tagged, 0) << "a listed spider loses its tag";
}

TEST_F(SessionTest, StemRatioBelowOneTwentiethIsARobot) {
    // One stem over all hits gives 1/100 for 100 hits, below 1/20, and 1/20 for 20 hits, which is
    // not below it.
    for (const auto& [hits, robot] : {std::pair{100, true}, std::pair{20, false}}) {
        TSessionItem* session = Session({}, Client("203.0.113." + std::to_string(hits)));
        for (int i = 0; i < hits; ++i) {
            TLogItem* hit = model().Hits->CreateItem();
            hit->Time = session->StartTime + i * 60.0 / 86400;
            hit->Stem = Stem("/a.htm");
            hit->Bytes = 10;
            hit->TimedSession = hit->ClientSession = session;
            session->Hits.Add(hit);
        }
        session->Calculate(model());
        EXPECT_EQ(session->IsRobot(model()), robot) << hits << " hits of one stem";
    }
}

TEST_F(SessionTest, SortingByClientRanksGivesTheOrderOfTheComparison) {
    // Starts a fraction of a second apart, so that neighbours compare equal by time while others do not;
    // clients by address (both kinds) and by name.
    std::vector<TDomainItem*> clients;
    for (const char* address : {"10.0.0.2", "10.0.0.10", "2001:db8::1", "9.255.0.1", "::1"})
        clients.push_back(Client(address));
    for (const char* name : {"b.example", "A.example", "c.EXAMPLE"})
        clients.push_back(model().Domains->FindOrAddHost(name));
    TSessionList made(TOwnership::Refers);
    std::uint32_t random = 12345;
    for (int i = 0; i < 400; ++i) {
        // A fixed linear congruential sequence keeps every run the same: bits 8 to 19 give the
        // start offset, bits 20 up pick the client.
        random = random * 1103515245u + 12345u;
        // Offsets are 0 to 4095 steps of 0.37 s, spreading starts over about 1515 s, and 400
        // sessions over eight clients share clients often.
        const double start = 40000 + (random >> 8 & 0xFFF) * 0.37 / 86400;
        made.Add(Session({{0}}, clients[(random >> 20) % clients.size()], start));
    }
    // compared holds the same sessions, put in the list's own comparison order once sorted mode is
    // on.
    TSessionList compared(TOwnership::Refers);
    compared.CopyFrom(made);
    compared.SetSorted(true);
    std::vector<std::uint32_t> ranks;
    // Each session's rank is its client's position in model().Domains, listed in the order of
    // made.
    for (const TSessionItem* session : made)
        ranks.push_back(static_cast<std::uint32_t>(
            std::find(model().Domains->begin(), model().Domains->end(), session->Client.Get()) -
            model().Domains->begin()));
    // The ranked sort must give the comparison's order session for session.
    made.SortWithClientRanks(ranks);
    EXPECT_TRUE(made.Sorted());
    ASSERT_EQ(made.Count(), compared.Count());
    for (int i = 0; i < made.Count(); ++i)
        ASSERT_EQ(made.GetItem(i), compared.GetItem(i)) << i;
}

} // namespace
} // namespace qfo
