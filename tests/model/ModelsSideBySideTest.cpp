#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/IPAddress.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SessionList.h"
#include "model/TimeSpent.h"
#include "model/User.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace qfo {
namespace {

constexpr double Second = 1.0 / 86400;

// A model made by hand with one visit of two hits (at 0 and 40 s), which came from a page of
// "http://own.example". Its client-set session starts 60 s before the time-out session, so that the two set
// modes give different durations.
struct TVisitModel {
    TVisitModel(bool ownSite, bool clientMode) {
        Model.CreateLists();
        Model.CreateSpecialItems();
        TRefererItem* referer = Model.Referers->FindOrAddKey("http://own.example/links.htm");
        referer->Group = Model.RefererGroups->FindOrAddKey("http://own.example");
        if (ownSite)
            Model.OwnSiteGroups->Add(referer->Group);
        auto timed = std::make_unique<TSessionItem>();
        auto client = std::make_unique<TSessionItem>();
        timed->StartTime = 40000;
        client->StartTime = 40000 - 60 * Second;
        for (const double seconds : {0.0, 40.0}) {
            TLogItem* hit = Model.Hits->CreateItem();
            hit->Time = 40000 + seconds * Second;
            hit->Stem = Model.Stems->FindOrAddKey("/index.htm");
            hit->Referer = referer;
            hit->User = Model.NoUser;
            hit->CsUserAgent = Model.CsUserAgents->FindOrAddKey("Mozilla/5.0");
            hit->TimedSession = timed.get();
            hit->ClientSession = client.get();
            timed->Hits.Add(hit);
            client->Hits.Add(hit);
        }
        Session = timed.get();
        auto timedSet = std::make_unique<TSessionList>();
        auto clientSet = std::make_unique<TSessionList>();
        timedSet->Add(std::move(timed));
        clientSet->Add(std::move(client));
        Model.AdoptSessionSets(std::move(timedSet), std::move(clientSet));
        if (clientMode)
            Model.Sessions = Model.ClientSessions.get();
    }
    TQuarryModel Model;
    TSessionItem* Session = nullptr;
};

// Two models side by side, neither of them CurrentModel: each session reads the set mode, special items and
// own site of the model it belongs to.
TEST(ModelsSideBySideTest, SessionsReadTheirOwnModel) {
    ASSERT_FALSE(CurrentModel);
    const struct {
        bool ownSite, clientMode;
        double durationSeconds;
        bool direct; // the entry referrer is the model's "[ Direct ]"
    } cases[] = {
        {true, false, 40, true},
        {false, true, 100, false},
    };
    TVisitModel one(cases[0].ownSite, cases[0].clientMode);
    TVisitModel other(cases[1].ownSite, cases[1].clientMode);
    for (TVisitModel* made : {&one, &other}) {
        const auto& c = cases[made == &one ? 0 : 1];
        const TQuarryModel& model = made->Model;
        TSessionItem& session = *made->Session;
        EXPECT_NEAR(session.GetDuration(model) / Second, c.durationSeconds, 1e-6) << c.clientMode;
        EXPECT_EQ(session.Hits.GetItem(0)->GetSession(model),
                  c.clientMode ? model.ClientSessions->GetItem(0) : &session);
        EXPECT_EQ(session.GetReferer(model) == model.DirectReferer, c.direct) << c.ownSite;
        EXPECT_EQ(session.GetOperatingSystem(model), model.UnknownOperatingSystem);
        EXPECT_EQ(session.GetUser(model), model.NoUser);
        EXPECT_EQ(session.GetTimeSpent(model), model.TimeSpent->FindByDuration(c.durationSeconds * Second));
    }
    EXPECT_NE(one.Model.UnknownOperatingSystem, other.Model.UnknownOperatingSystem);
}

// A robot session marks its client; the client sends back to undecided the sessions of its own model only.
TEST(ModelsSideBySideTest, ARobotClientResetsTheSessionsOfItsOwnModel) {
    TVisitModel one(false, false);
    TVisitModel other(false, false);
    TIPAddress address;
    StrToIPv4("192.0.2.1", address);
    TDomainItem* client = one.Model.Domains->FindOrAddIP(address);
    TDomainItem* otherClient = other.Model.Domains->FindOrAddIP(address);
    one.Session->Client = client;
    other.Session->Client = otherClient;
    other.Session->RobotState = RobotHuman;
    one.Model.ClientSessions->GetItem(0)->Client = client;
    one.Model.ClientSessions->GetItem(0)->RobotState = RobotHuman;
    one.Model.MarkRobotClient(*client);
    EXPECT_EQ(one.Model.ClientSessions->GetItem(0)->RobotState, RobotUndecided);
    EXPECT_EQ(other.Session->RobotState, RobotHuman);
}

} // namespace
} // namespace qfo
