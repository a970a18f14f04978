/*
 * Checks which sessions and hits the visitor parameter page lets through. The fixture builds four
 * sessions once, each from its own client. Passing loads a page from parameter text, saves it,
 * tests each session and returns the letters of those that pass. The global session view set by
 * SetSessionView combines with the page's own criteria, so the fixture restores the All view after
 * each test. Further tests cover IsDefault, places reached through each client's city, the agent
 * of each hit, and address-list validation.
 */
#include "reports/VisitorParameter.h"

#include "model/LocationList.h"
#include "model/VisitorID.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Sessions of four clients: a person on Linux, a robot, a tagged visitor with a cookie ID and a large
// download, and a second person from another network.
class VisitorParameterTest : public test::ModelFixture {
protected:
    VisitorParameterTest() {
        // The person and the other client use this same agent text, so both get Linux and Firefox.
        // The robot and the tagged session do not use it.
        TCsUserAgentItem* linux = model().CsUserAgents->FindOrAddKey("Mozilla/5.0 (X11; Linux)");
        linux->OperatingSystem = model().OperatingSystems->FindOrAddKey("Linux");
        linux->Browser = model().Browsers->FindOrAddKey("Firefox");
        person_ = Session({{}, {5, "/a.htm"}}, Client("192.0.2.1"), 40000, linux->Text);
        person_->RobotState = RobotHuman;
        robot_ = Session({{}}, Client("192.0.2.5"), 40000.1, "crawler-bot/1.0");
        robot_->RobotState = RobotYes;
        // This is the only session whose bandwidth passes both VISITORBANDWIDTH=1000 and 2999.999
        // in the criteria test.
        tagged_ = Session({{0, "/big.zip", 3000 * 1024}}, Client("198.51.100.7"), 40000.2);
        tagged_->RobotState = RobotHuman;
        tagged_->Tagged = 1;
        tagged_->VisitorID = model().VisitorIDs->FindOrAddKey("abc123");
        other_ = Session({{}}, Client("203.0.113.9"), 40000.3, "Mozilla/5.0 (X11; Linux)");
        other_->RobotState = RobotHuman;
        // The second hit of the person's session came with another agent.
        person_->Hits.GetItem(1)->CsUserAgent = model().CsUserAgents->FindOrAddKey("curl/8.0");
        FinishSessions();
    }
    ~VisitorParameterTest() override { SetSessionView(TSessionView::All); }

    // The sessions (by letter: p person, r robot, t tagged, o other) that the page passes.
    std::string Passing(const char* params) {
        TVisitorParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(params));
        // Saving runs between loading and testing, the same order the hit test follows.
        TParamList saved;
        page.SaveTo(saved);
        std::string passing;
        for (const auto& [session, letter] : {std::pair{person_, 'p'}, std::pair{robot_, 'r'},
                                              std::pair{tagged_, 't'}, std::pair{other_, 'o'}})
            if (page.TestSession(*session))
                passing += letter;
        return passing;
    }

    TSessionItem* person_;
    TSessionItem* robot_;
    TSessionItem* tagged_;
    TSessionItem* other_;
};

TEST_F(VisitorParameterTest, ViewsApplyEvenToADefaultPage) {
    struct Case {
        TSessionView view;
        const char* params;
        const char* passing;
        bool canSkip;
    };
    const Case cases[] = {
        {TSessionView::All, "", "prto", true},
        {TSessionView::Human, "", "pto", false},
        {TSessionView::Spiders, "", "r", false},
        {TSessionView::JavaScript, "", "t", false},
        // The view and the page's own criteria together.
        {TSessionView::Human, "VISITORIP=192.0.2.*", "p", false},
        {TSessionView::Spiders, "VISITORIP=198.51.100.7", "", false},
    };
    for (const Case& c : cases) {
        // The view is global, so each case sets it before its pages are built. CanSkip is true
        // only for the All view with no criteria.
        SetSessionView(c.view);
        EXPECT_EQ(Passing(c.params), c.passing) << static_cast<int>(c.view) << " " << c.params;
        TVisitorParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(c.params));
        EXPECT_EQ(page.CanSkip(), c.canSkip) << static_cast<int>(c.view) << " " << c.params;
    }
}

TEST_F(VisitorParameterTest, EachCriterionRestrictsTheSessions) {
    struct Case {
        const char* params;
        const char* passing;
    };
    // A leading "-" excludes addresses, and ";" and "," both separate entries. OS names match
    // regardless of case, and the other client passes the OS test because its agent text is the
    // person's agent item. The tagged session alone exceeds 1000. With "<=" and a bound of 0 no
    // session is dropped, even though the defaults test shows that page is not default.
    const Case cases[] = {
        {"VISITORIP=192.0.2.*;-192.0.2.5", "p"},
        {"VISITORIP=192.0.2.*, 203.0.113.9", "pro"},
        // An address list that does not read is not applied; the other criteria still are.
        {"VISITORIP=10.0.0.999", "prto"},
        {"VISITORIP=10.0.0.999\nVISITORBANDWIDTH=1000", "t"},
        {"VISITORHOST=203.0.113.*", "o"},
        {"VISITORID=abc*", "t"},
        {"VISITORID=-abc*", ""}, // sessions without a cookie ID never pass
        {"VISITOROS=linux", "po"},
        {"VISITORAGENT=Firefox", "po"},
        {"VISITOROS=BeOS", "prto"}, // no such item: nothing is chosen
        {"VISITORRAWUSERAGENT=*bot*", "r"},
        {"VISITORRAWUSERAGENT=-*bot*", "pto"},
        {"VISITORRESOLUTION=[ Unknown ]", "prto"},
        {"VISITORBANDWIDTH=2999.999", "t"},
        {"VISITORBANDWIDTHSIGN=<=\nVISITORBANDWIDTH=1", "pro"},
        {"VISITORBANDWIDTHSIGN=<=\nVISITORBANDWIDTH=0", "prto"},
        {"VISITORBANDWIDTH=lots", "prto"},
        {"VISITORHOST=[192", ""}, // a mask that does not compile matches nothing
    };
    // Each case builds a fresh page, so no criteria carry over from one case to the next.
    for (const Case& c : cases)
        EXPECT_EQ(Passing(c.params), c.passing) << c.params;
}

TEST_F(VisitorParameterTest, DefaultsAndUnknownChoices) {
    struct Case {
        const char* params;
        bool isDefault;
    };
    // A page is default when every list shows " All" or nothing and the bandwidth test is ">=" 0,
    // however many decimals the 0 has. An unknown OS choice, a cookie mask and "<=" 0 are not
    // default, though the first and last of these drop no session in the criteria test.
    const Case cases[] = {
        {"", true},
        {"VISITORCOUNTRY= All\nVISITOROS= All\nVISITORBANDWIDTHSIGN=>=\nVISITORBANDWIDTH=0", true},
        {"VISITORBANDWIDTHSIGN=<=\nVISITORBANDWIDTH=0", false},
        {"VISITORBANDWIDTHSIGN=>=\nVISITORBANDWIDTH=0.000", true},
        {"VISITOROS=BeOS", false}, // a list with no item chosen
        {"VISITORID=x", false},
        {"VISITORREGION=Nowhere", true}, // no region without a country
    };
    for (const Case& c : cases) {
        TVisitorParameter page;
        page.SetModel(&model());
        page.LoadFrom(TParamList::FromText(c.params));
        EXPECT_EQ(page.IsDefault(), c.isDefault) << c.params;
    }
}

TEST_F(VisitorParameterTest, PlacesFollowTheClientsCity) {
    TCountryItem* germany = model().Countries->FindOrAdd("DE");
    TRegionItem* bavaria = model().Regions->FindOrAdd("DEBY");
    bavaria->Country = germany;
    TCityItem munich("DEBY", "Munich");
    munich.Country = germany;
    munich.Region = bavaria;
    model().Cities->FindOrAdd(&munich);
    TCityItem unknown("", "");
    // Every client first gets a blank city, so only the person's client, once given Munich, can
    // match a place.
    for (TSessionItem* session : {person_, robot_, tagged_, other_})
        session->Client->City = &unknown;
    person_->Client->City = &munich; // the robot shares the person's network, not the city
    // The country filter uses the name the model reports for "DE".
    const std::string country = "VISITORCOUNTRY=" + germany->GetName();
    EXPECT_EQ(Passing(country.c_str()), "p");
    EXPECT_EQ(Passing((country + "\nVISITORREGION=" + bavaria->GetDisplayName()).c_str()), "p");
    EXPECT_EQ(Passing((country + "\nVISITORCITY=" + munich.GetDisplayName()).c_str()), "p");

    // A city the country does not have shows " All" and restricts nothing more.
    TVisitorParameter page;
    page.SetModel(&model());
    page.LoadFrom(TParamList::FromText(country + "\nVISITORCITY=Atlantis"));
    // An unknown city reads back as AllItems, while the country keeps its value.
    EXPECT_EQ(page.City, TVisitorParameter::AllItems);
    EXPECT_EQ(page.Country, germany->GetName());
    // Munich is a local object. The cities list is cleared and the person's client is pointed back
    // at the blank city before Munich goes out of scope.
    model().Cities->Clear();
    person_->Client->City = &unknown;
}

TEST_F(VisitorParameterTest, HitsPassThroughTheirSessionButTheirOwnAgent) {
    TVisitorParameter page;
    page.SetModel(&model());
    page.LoadFrom(TParamList::FromText("VISITOROS=Linux\nVISITORRAWUSERAGENT=Mozilla*"));
    TParamList saved;
    page.SaveTo(saved);
    // The first hit uses the session's Linux Mozilla agent. The robot's hit fails because its
    // agent text does not start with Mozilla.
    EXPECT_TRUE(page.TestHit(*person_->Hits.GetItem(0)));
    EXPECT_FALSE(page.TestHit(*person_->Hits.GetItem(1))) << "its own agent is curl";
    EXPECT_FALSE(page.TestHit(*robot_->Hits.GetItem(0)));
}

TEST(VisitorAddressList, EntriesMustBeAddressPatterns) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Entries are address patterns that may hold * or a leading "-", separated by ";" or ",". An
    // octet of 999 or a bare name fails, while a host mask starting with * passes.
    const Case cases[] = {
        {"", true},
        {"10.0.*;-10.0.0.5", true},
        {"10.0.0.5, 192.168.*", true},
        {"10.0.0.999", false},
        {"10.0.0.1;localhost", false},
        {"*.example.com", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVisitorParameter::IsValidIPList(c.text), c.valid) << c.text;
}

} // namespace
} // namespace qfo
