/*
 * Checks the client list and client items. FindOrAddIP and FindOrAddHost intern a client by
 * address or by host name, number it in order of creation, and keep address clients ahead of host
 * names, which are compared ignoring case. BeginBulk and EndBulk put sorting off until the end of
 * a fill. A client's Resolved entry decides its display name and whether it counts as resolved.
 * Robot verdicts come from the global SpiderDomainList and are cached in RobotState until
 * ResetRobotState. A change made through SetRobotState calls the hook installed with
 * SetResetClientSessions. The fixture saves and restores both the global list and the hook.
 */
#include "model/DomainList.h"

#include "model/CountryIPRangeList.h"
#include "model/Globals.h"
#include "model/ResolvedDomainList.h"
#include "support/AddressText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qfo {
namespace {

using test::Address;
using ::testing::ElementsAre;

// Display names in list order, so the comparison also checks the sort.
std::vector<std::string> DisplayNames(const TDomainList& clients) {
    std::vector<std::string> names;
    for (const TDomainItem* client : clients)
        names.push_back(client->GetDisplayName());
    return names;
}

// Adds clients from texts: an address text becomes an address client, anything else a host-name client.
void AddClients(TDomainList& clients, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        TIPAddress address;
        if (StrToIP(text, address))
            clients.FindOrAddIP(address);
        else
            clients.FindOrAddHost(text);
    }
}

TEST(DomainList, AddressClientsComeFirstThenHostNamesIgnoringCase) {
    // Filled one at a time and in bulk, which sorts once at the end.
    for (const bool bulk : {false, true}) {
        TDomainList clients;
        clients.SetSorted(true);
        if (bulk)
            clients.BeginBulk();
        AddClients(clients,
                   {"www.Example.org", "10.0.0.2", "::1", "9.255.0.1", "a.example", "WWW.EXAMPLE.ORG",
                    "10.0.0.2", "_under.example", "255.255.255.255", "128.0.0.1", "2001:db8::1"});
        // EndBulk also runs in the one-at-a-time pass, where no BeginBulk came before it; the
        // expected order is the same in both passes.
        clients.EndBulk();
        // Host names fold to upper case, so "_" sorts after letters.
        EXPECT_THAT(DisplayNames(clients),
                    ElementsAre("9.255.0.1", "10.0.0.2", "128.0.0.1", "255.255.255.255", "::1", "2001:db8::1",
                                "a.example", "www.Example.org", "_under.example"))
            << (bulk ? "bulk" : "one at a time");
    }
}

TEST(DomainList, BulkFillingGivesTheSameClientsAndOrder) {
    std::vector<std::string> texts;
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const unsigned value = random() % 400;
        if (value % 3 == 0)
            texts.push_back("host" + std::to_string(value % 50) + (value % 2 ? ".EXAMPLE" : ".example"));
        else if (value % 3 == 1)
            texts.push_back("10.0." + std::to_string(value / 256) + "." + std::to_string(value % 256));
        else
            texts.push_back("2001:db8::" + std::to_string(value));
    }
    TDomainList oneAtATime;
    TDomainList bulk;
    oneAtATime.SetSorted(true);
    bulk.SetSorted(true);
    AddClients(oneAtATime, texts);
    bulk.BeginBulk();
    AddClients(bulk, texts);
    bulk.EndBulk();
    EXPECT_EQ(DisplayNames(bulk), DisplayNames(oneAtATime));
    ASSERT_TRUE(bulk.Sorted());
    // Each neighbour must compare strictly less than the next, which proves the list is sorted and
    // holds no duplicates.
    for (int i = 1; i < bulk.Count(); ++i)
        EXPECT_LT(bulk.Compare(*bulk.GetItem(i - 1), *bulk.GetItem(i)), 0);
}

// Serial counts creations, not sort positions, and finding an existing client takes no number.
TEST(DomainList, NewClientsAreToldAndNumberedInCreationOrder) {
    TDomainList clients;
    clients.SetSorted(true);
    bool added = false;
    TDomainItem* second = clients.FindOrAddIP(Address("10.0.0.9"), &added);
    EXPECT_TRUE(added);
    TDomainItem* first = clients.FindOrAddIP(Address("10.0.0.1"), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(clients.FindOrAddIP(Address("10.0.0.9"), &added), second);
    EXPECT_FALSE(added);
    TDomainItem* named = clients.FindOrAddHost("crawler.example", &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(second->Serial, 0u);
    EXPECT_EQ(first->Serial, 1u);
    EXPECT_EQ(named->Serial, 2u);
}

TEST(DomainList, TheThreeKindsOfClient) {
    TDomainList clients;
    const TDomainItem* byAddress = clients.FindOrAddIP(Address("192.0.2.7"));
    EXPECT_TRUE(byAddress->HasAddress);
    EXPECT_FALSE(byAddress->NameGiven);
    EXPECT_EQ(byAddress->AddressText(), "192.0.2.7");
    EXPECT_EQ(byAddress->HostName, "");
    EXPECT_EQ(byAddress->City, UnknownCity);
    EXPECT_EQ(byAddress->RobotState, 0);

    // The text is overwritten after the call; the client still holds "proxy.example", so it keeps
    // its own copy of the name.
    std::string text = "proxy.example";
    const TDomainItem* byName = clients.FindOrAddHost(text);
    text = "overwritten";
    EXPECT_FALSE(byName->HasAddress);
    EXPECT_TRUE(byName->NameGiven);
    EXPECT_EQ(byName->HostName, "proxy.example");
    EXPECT_EQ(byName->AddressText(), "");
    // A client known only by name has a default address and no resolved entry.
    EXPECT_EQ(byName->Address, TIPAddress{});
    EXPECT_EQ(byName->Resolved, nullptr);

    const auto both = TDomainItem::CreateByAddressAndName(Address("192.0.2.8"), "given.example");
    EXPECT_TRUE(both->HasAddress);
    EXPECT_TRUE(both->NameGiven);
    EXPECT_EQ(both->City, UnknownCity);
}

TEST(DomainList, DisplayNames) {
    // Only a real resolved name is displayed. UnknownHostName, an entry never tried and the IPv6
    // entry all fall back to the address text, and none of them counts as resolved. A client
    // created by name shows its name as given.
    TResolvedDomainItem resolved(Address("192.0.2.1"));
    resolved.SetHostName("host.example", 40000);
    TResolvedDomainItem failed(Address("192.0.2.2"));
    failed.SetHostName(std::string(UnknownHostName), 40000);
    TResolvedDomainItem neverTried(Address("192.0.2.3"));
    TResolvedDomainItem v6(Address("2001:db8:1::"));
    const struct {
        std::unique_ptr<TDomainItem> client;
        TResolvedDomainItem* entry;
        std::string display;
        bool isResolved;
    } cases[] = {
        {TDomainItem::CreateByAddress(resolved.Address), &resolved, "host.example", true},
        {TDomainItem::CreateByAddress(failed.Address), &failed, "192.0.2.2", false},
        {TDomainItem::CreateByAddress(neverTried.Address), &neverTried, "192.0.2.3", false},
        {TDomainItem::CreateByAddress(v6.Address), &v6, "2001:db8:1::", false},
        {TDomainItem::CreateByName("Name.Example"), nullptr, "Name.Example", false},
    };
    for (const auto& row : cases) {
        row.client->Resolved = row.entry;
        EXPECT_EQ(row.client->GetDisplayName(), row.display);
        EXPECT_EQ(row.client->IsResolved(), row.isResolved) << row.display;
    }
}

// saved_ holds the global list so TearDown can restore it. The hook records each client whose
// sessions are reset. resets is static because the hook is a lambda without captures, which can
// reach only static members.
class ClientRobots : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SpiderDomainList;
        SetResetClientSessions([](TDomainItem& client) { resets.push_back(&client); });
        resets.clear();
    }
    void TearDown() override {
        SpiderDomainList = saved_;
        SetResetClientSessions(nullptr);
    }

    // A client of the address, resolved to the name when one is given.
    std::unique_ptr<TDomainItem> Client(std::string_view address, std::string name = {}) {
        // entries_ keeps each resolved entry alive for the whole fixture, since the client only
        // points at it.
        entries_.push_back(std::make_unique<TResolvedDomainItem>(Address(address)));
        if (!name.empty())
            entries_.back()->SetHostName(std::move(name), 1);
        auto client = TDomainItem::CreateByAddress(Address(address));
        client->Resolved = entries_.back().get();
        return client;
    }

    static inline std::vector<TDomainItem*> resets;

private:
    TSpiderDomainList saved_;
    std::vector<std::unique_ptr<TResolvedDomainItem>> entries_;
};

TEST_F(ClientRobots, TheSpiderDomainListDecides) {
    // The lines are an empty line, an IPv4 mask, a name fragment and an IPv6 mask. In these cases
    // a name entry matches when it appears inside the resolved name regardless of case.
    SpiderDomainList.LoadFromLines({"", "66.249.*", "googlebot", "2001:db8:*"});
    const struct {
        std::string address;
        std::string name;
        bool robot;
    } cases[] = {
        {"66.249.70.1", "", true},                    // address entry
        {"66.250.70.1", "", false},                   //
        {"192.0.2.1", "crawl-1.GoogleBot.com", true}, // name entry, against the lower-cased name
        {"192.0.2.1", "[ Unknown ]", false},          // only resolved names are tested
        {"2001:db8:0:0:0:0:0:5", "", true},           // IPv6 mask
    };
    for (const auto& row : cases) {
        auto client = Client(row.address, row.name);
        EXPECT_EQ(client->IsRobot(), row.robot) << row.address << " " << row.name;
        // A robot verdict is stored as state 2; when nothing matches, the state stays 0.
        EXPECT_EQ(client->RobotState, row.robot ? 2 : 0) << row.address;
    }
    // Name entries are not tested against the host name of a client known by name, and address entries
    // not at all for it.
    SpiderDomainList.LoadFromLines({"*", "googlebot"});
    EXPECT_FALSE(TDomainItem::CreateByName("googlebot.example")->IsRobot());
    EXPECT_TRUE(Client("192.0.2.9")->IsRobot()); // a lone "*" marks every client with an address
    // Verdicts reached through the list do not call the session-reset hook; only SetRobotState
    // does, as the last test shows.
    EXPECT_TRUE(resets.empty());
}

// A non-match is not remembered, so a later resolved name is tested again. A match is kept until
// ResetRobotState, after which the list is read afresh.
TEST_F(ClientRobots, NoMatchIsTestedAgainLater) {
    SpiderDomainList.LoadFromLines({"spider.example"});
    auto client = Client("192.0.2.1");
    EXPECT_FALSE(client->IsRobot());
    client->Resolved->SetHostName("bot7.spider.example", 2);
    EXPECT_TRUE(client->IsRobot());
    SpiderDomainList.LoadFromLines({});
    EXPECT_TRUE(client->IsRobot()) << "decided until reset";
    client->ResetRobotState();
    EXPECT_FALSE(client->IsRobot());
    SpiderDomainList.LoadFromLines({"192.0.2.*"});
    EXPECT_TRUE(client->IsRobot()) << "an edited list is read again";
}

// Between BeginSpiderDomainRun and EndSpiderDomainRun, only the first IsRobot call consults the
// list. IsSpiderDomain still sees the new name, but the stored verdict does not change until the
// run ends.
TEST_F(ClientRobots, WithinARunTheListIsTestedAtTheFirstCallOnlyAndAfterItAgain) {
    SpiderDomainList.LoadFromLines({"spider.example"});
    auto client = Client("192.0.2.1");
    client->BeginSpiderDomainRun();
    EXPECT_FALSE(client->IsRobot());
    client->Resolved->SetHostName("bot7.spider.example", 2);
    EXPECT_TRUE(client->IsSpiderDomain());
    EXPECT_FALSE(client->IsRobot()) << "nothing changes names while verdicts are decided";
    client->EndSpiderDomainRun();
    EXPECT_TRUE(client->IsRobot());
    client->ResetRobotState();
    client->BeginSpiderDomainRun();
    EXPECT_TRUE(client->IsRobot()) << "a listed client becomes a robot at its first call";
    SpiderDomainList.LoadFromLines({});
    client->EndSpiderDomainRun();
    EXPECT_TRUE(client->IsRobot()) << "and stays one until reset";
}

// Assignment copies the entries. Later loads and additions on the source leave the copy unchanged,
// and the copy still works after the source is destroyed. Matches takes an address pointer, or
// null, and a name.
TEST_F(ClientRobots, ACopiedListMatchesWithItsOwnEntries) {
    TSpiderDomainList copy;
    {
        TSpiderDomainList list;
        list.LoadFromLines({"10.1.*", "crawler"});
        copy = list;
        list.LoadFromLines({"192.0.2.*"});
        // LoadFromLines replaces every entry, and Add appends one more.
        list.Add("10.2.*");
        EXPECT_TRUE(list.Matches(&Client("10.2.0.1")->Address, ""));
        EXPECT_FALSE(list.Matches(&Client("10.1.0.1")->Address, ""));
    }
    EXPECT_TRUE(copy.Matches(&Client("10.1.0.1")->Address, ""));
    EXPECT_FALSE(copy.Matches(&Client("10.2.0.1")->Address, ""));
    EXPECT_TRUE(copy.Matches(nullptr, "Crawler.example"));
}

// SetRobotState calls the hook only when the state changes. Setting 0 on a new client calls
// nothing, the first 2 calls it once, the repeated 2 calls it no more, and ResetRobotState never
// calls it.
TEST_F(ClientRobots, AChangedStateResetsTheClientsSessions) {
    auto client = Client("192.0.2.1");
    client->SetRobotState(0);
    EXPECT_TRUE(resets.empty());
    client->SetRobotState(2);
    client->SetRobotState(2);
    EXPECT_THAT(resets, ElementsAre(client.get()));
    EXPECT_TRUE(client->IsRobot());
    client->ResetRobotState();
    EXPECT_EQ(client->RobotState, 0);
    EXPECT_THAT(resets, ElementsAre(client.get())) << "a reset of the client alone touches no session";
}

} // namespace
} // namespace qfo
