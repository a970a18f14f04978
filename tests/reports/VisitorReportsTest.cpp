/*
 * Checks the visitor table reports: domains, locations, operating systems and browsers, raw user
 * agents, users, cookie IDs, resolutions and time spent. SetUp fills the model with four sessions
 * from three clients. Compute builds a report from parameter text, and the tests read captions,
 * tab-joined lines, status text, selection parameters and drill-down items. Country and region
 * names come from global name lists that the constructor loads and the destructor clears. Later
 * tests add goal columns, a parameter page that throws, an empty model and the report registry.
 */
#include "reports/VisitorReports.h"

#include "DrillDownRoundTrip.h"
#include "TableReportFixture.h"
#include "model/LocationList.h"
#include "model/LocationNameList.h"
#include "model/ResolvedDomainItem.h"
#include "reports/Goals.h"
#include "reports/ReportRegistry.h"
#include "reports/VisitorParameter.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

// What the visitor page writes for a list without a choice.
const std::string All(TVisitorParameter::AllItems);

class VisitorReportsTest : public test::TableReportFixture {
protected:
    // Four sessions: two of a resolved client in San Jose (a 20-second visit of a user with a cookie and
    // a screen size, then a bounce with the same cookie), one of an unresolved client in Berlin whose agent
    // holds a byte that is not UTF-8, and one of a client known by host name, of no known place, whose
    // agent holds quotes and mask characters.
    VisitorReportsTest() {
        // These lists are global, which is why the destructor clears them for the tests that
        // follow.
        CountryNameList.LoadFromText("US=United States\nDE=Germany\n");
        RegionNameList.LoadFromText("USCA=California\nDEBE=Berlin\n");
    }
    ~VisitorReportsTest() override {
        CountryNameList.Clear();
        RegionNameList.Clear();
    }

    void SetUp() override {
        TDomainItem* resolvedClient = Client("192.0.2.1");
        // The fixture owns the resolved record and the client only points at it, so the record
        // must outlive the sessions that use the client.
        resolved_ = std::make_unique<TResolvedDomainItem>(resolvedClient->Address);
        resolved_->SetHostName("host.example.com", 40000);
        resolvedClient->Resolved = resolved_.get();
        // The named client is placed with an empty region code and city, so it has no known
        // country.
        Place(resolvedClient, "USCA", "San Jose");
        TDomainItem* berlin = Client("192.0.2.2");
        Place(berlin, "DEBE", "Berlin");
        TDomainItem* named = model().Domains->FindOrAddHost("crawler.example.net");
        Place(named, "", "");

        const std::string_view firefox = "Mozilla/5.0 (Windows) Firefox";
        Agent(firefox, "Windows", "Firefox");
        TSessionItem* visit =
            Session({{0, "/a.htm", 1000}, {20, "/b.htm", 1000}}, resolvedClient, 40000, firefox);
        visit->Hits.GetItem(1)->User = model().Users->FindOrAddKey("alice");
        visit->VisitorID = model().VisitorIDs->FindOrAddKey("c1");
        visit->Resolution = model().Resolutions->FindOrAddKey("1920x1080");
        Session({{0, "/a.htm", 500}}, resolvedClient, 40001, firefox)->VisitorID =
            model().VisitorIDs->FindOrAddKey("c1");
        // The Berlin session spans 100 and holds 2100 bytes, the largest single share.
        Session({{0, "/a.htm", 100}, {100, "/c.zip", 2000}}, berlin, 40002, "Googlebot/2.1 \xff");
        Session({{0, "/a.htm", 10}}, named, 40003, "Bot \"quoted\" *star*");
        FinishSessions();
    }

    void Place(TDomainItem* client, std::string_view region, std::string_view city) {
        // Cities are created through cities_, which lives as long as the fixture, before the
        // model's city list takes them.
        client->City = model().Cities->FindOrAdd(cities_.AddCity(region, city));
        client->City->LinkCountryAndRegion(*model().Countries, *model().Regions);
    }
    static void Agent(std::string_view text, std::string_view os, std::string_view browser) {
        TCsUserAgentItem* agent = model().CsUserAgents->FindOrAddKey(text);
        agent->OperatingSystem = model().OperatingSystems->FindOrAddKey(os);
        agent->Browser = model().Browsers->FindOrAddKey(browser);
    }

    TCityList cities_;
    std::unique_ptr<TResolvedDomainItem> resolved_;
};

TEST_F(VisitorReportsTest, DomainsShowResolvedAddressesAndCountriesAndFilterByAddressOrName) {
    const auto report = Compute<TDomainReport>("SORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"Domain", "Country", "Count", "%", "Bandwidth", "%", "Bw/Sess"}));
    // Bandwidth shares divide by the 4610 bytes of all sessions: 2100 / 4610 = 45.55%, 2500 / 4610
    // = 54.23% and 10 / 4610 = 0.22%. Bw/Sess divides by the row's own sessions, for example 2500
    // / 2 for the resolved client.
    EXPECT_EQ(Lines(*report),
              (Strings{
                  "192.0.2.2\tGermany\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB",
                  "crawler.example.net\t[ Unknown ]\t1\t25.00%\t10 B\t0.22%\t10 B",
                  "host.example.com (192.0.2.1)\tUnited States\t2\t50.00%\t2.4 KB\t54.23%\t1.2 KB",
              }));
    EXPECT_EQ(report->StatusText(), "Domains: 3    Sessions: 4");
    EXPECT_EQ(report->HelpContext(), 1530);
    // A client known only by address filters by VISITORIP. A named or resolved client filters by
    // VISITORHOST, with its name in quotes and no address.
    EXPECT_EQ(report->SelectionParams(0).Value("VISITORIP"), "192.0.2.2");
    EXPECT_EQ(report->SelectionParams(0).Value("VISITORHOST"), "");
    EXPECT_EQ(report->SelectionParams(1).Value("VISITORHOST"), "\"crawler.example.net\"");
    EXPECT_EQ(report->SelectionParams(2).Value("VISITORHOST"), "\"host.example.com\"");
    EXPECT_EQ(report->SelectionParams(2).Value("VISITORIP"), "");
    EXPECT_EQ(report->DisplayName(2), "host.example.com");
    EXPECT_EQ(report->ChartEntries().front().Label, "host.example.com (192.0.2.1)");
    // Find reads the display name followed directly by the address.
    EXPECT_TRUE(report->ItemMatches(2, "COM192.0"));
    // Case does not matter, but the bracketed form shown in the cell is not the text Find reads.
    EXPECT_FALSE(report->ItemMatches(2, "(192"));
    // The name column sorts by display name, the country column by country name.
    EXPECT_EQ(Names(*Compute<TDomainReport>("SORT=1")).front(), "192.0.2.2");
    // SORT=2 is the count column, where the resolved client leads with 2 sessions.
    EXPECT_EQ(Names(*Compute<TDomainReport>("SORT=2\r\nSORTDIR=-1")).front(), "host.example.com (192.0.2.1)");
    EXPECT_EQ(report->DrillDownItems(0), (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true}}));
}

TEST_F(VisitorReportsTest, LocationsByModeWithTheirFilters) {
    const struct {
        const char* value;
        Strings lines;
        const char* caption;
        int help;
        Strings filter; // VISITORCOUNTRY, VISITORREGION, VISITORCITY of the Berlin row
        bool regions, cities;
    } cases[] = {
        {"Countries",
         {"Germany\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB", "United States\t2\t50.00%\t2.4 KB\t54.23%\t1.2 KB",
          "[ Unknown ]\t1\t25.00%\t10 B\t0.22%\t10 B"},
         "Country",
         1500,
         {"Germany", All, All},
         true,
         true},
        {"Regions",
         {"DE | Berlin\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB",
          "US | California\t2\t50.00%\t2.4 KB\t54.23%\t1.2 KB", "[ Unknown ]\t1\t25.00%\t10 B\t0.22%\t10 B"},
         "Region",
         1510,
         {"Germany", "DE | Berlin", All},
         false,
         true},
        // A city without a name shows its region's display name.
        {"Cities",
         {" ([ Unknown ])\t1\t25.00%\t10 B\t0.22%\t10 B",
          "Berlin (DE | Berlin)\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB",
          "San Jose (US | California)\t2\t50.00%\t2.4 KB\t54.23%\t1.2 KB"},
         "City",
         1520,
         {"Germany", All, "Berlin (DE | Berlin)"},
         false,
         false},
    };
    for (const auto& c : cases) {
        const auto report = Compute<TLocationReport>(std::string("SORT=0\r\nVALUE=") + c.value);
        EXPECT_EQ(Lines(*report), c.lines) << c.value;
        EXPECT_EQ(report->ColumnCaption(0), c.caption);
        EXPECT_EQ(report->HelpContext(), c.help);
        EXPECT_EQ(report->StatusText(), std::string(c.value) + ": 3    Sessions: 4");
        // Berlin is row 1 for cities, because the nameless city sorts first, and row 0 in the
        // other modes.
        const TParamList params = report->SelectionParams(c.help == 1520 ? 1 : 0);
        EXPECT_EQ(
            (Strings{std::string(params.Value("VISITORCOUNTRY")), std::string(params.Value("VISITORREGION")),
                     std::string(params.Value("VISITORCITY"))}),
            c.filter)
            << c.value;
        const std::vector<TDrillDownItem> items = report->DrillDownItems(0);
        ASSERT_EQ(items.size(), 3u);
        // From a country you can drill to regions and cities, from a region only to cities, and
        // from a city to neither.
        EXPECT_EQ(items[1], (TDrillDownItem{"&Regions", 28, c.regions, true})) << c.value;
        EXPECT_EQ(items[2], (TDrillDownItem{"&Cities", 29, c.cities, true})) << c.value;
    }
    // VALUE must match a mode exactly. Lowercase gives no rows, a generic caption, and its own
    // text in the status line.
    const auto other = Compute<TLocationReport>("VALUE=countries");
    EXPECT_EQ(other->RowCount(), 0) << "the value compares exactly";
    EXPECT_EQ(other->ColumnCaption(0), "Location");
    EXPECT_EQ(other->StatusText(), "countries: 0    Sessions: 0");
}

TEST_F(VisitorReportsTest, LocationsSearchTheWebWithTheirCountry) {
    // Row 1 is the United States row in each mode. Regions add their region name after the
    // country, cities add their city name, and row -1 gives empty text.
    EXPECT_EQ(Compute<TLocationReport>("SORT=0\r\nVALUE=Countries")->WebSearchText(1), "United States");
    EXPECT_EQ(Compute<TLocationReport>("SORT=0\r\nVALUE=Regions")->WebSearchText(1),
              "United States California");
    EXPECT_EQ(Compute<TLocationReport>("SORT=0\r\nVALUE=Cities")->WebSearchText(2), "United States San Jose");
    EXPECT_EQ(Compute<TLocationReport>("SORT=0\r\nVALUE=Cities")->WebSearchText(-1), "");
}

TEST_F(VisitorReportsTest, OperatingSystemsAndBrowsersFallBackToTheUnknownItems) {
    // The two agents set up without Agent fall back to the model's unknown operating system, which
    // therefore counts 2 sessions.
    const auto systems = Compute<TUserAgentReport>("SORT=1\r\nSORTDIR=-1\r\nVALUE=Operating Systems");
    EXPECT_EQ(systems->ColumnCaption(0), "Operating System");
    EXPECT_EQ(Names(*systems), (Strings{"Windows", std::string(model().UnknownOperatingSystem->Text)}));
    EXPECT_EQ(systems->CellText(1, 1), "2");
    EXPECT_EQ(systems->StatusText(), "Operating Systems: 2    Sessions: 4");
    EXPECT_EQ(systems->SelectionParams(0).Value("VISITOROS"), "Windows");
    EXPECT_EQ(systems->HelpContext(), 1540);

    const auto browsers = Compute<TUserAgentReport>("SORT=1\r\nSORTDIR=-1\r\nVALUE=Browsers");
    EXPECT_EQ(browsers->ColumnCaption(0), "Browser");
    EXPECT_EQ(browsers->SelectionParams(0).Value("VISITORAGENT"), "Firefox");
    EXPECT_EQ(browsers->HelpContext(), 1550);

    // A value that names neither mode gives no rows.
    EXPECT_EQ(Compute<TUserAgentReport>("VALUE=Location")->RowCount(), 0);
}

TEST_F(VisitorReportsTest, RawUserAgentsKeepTheirBytesAndDrillIntoExactTerms) {
    const auto report = Compute<TRawUserAgentReport>("SORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"User Agent", "Count", "%"}));
    EXPECT_EQ(Lines(*report), (Strings{
                                  "Bot \"quoted\" *star*\t1\t25.00%",
                                  "Googlebot/2.1 \xff\t1\t25.00%",
                                  "Mozilla/5.0 (Windows) Firefox\t2\t50.00%",
                              }));
    EXPECT_EQ(report->StatusText(), "User agents: 3    Sessions: 4");
    // The filter quotes the whole agent, writes an inner quote as [""] and * as [*] so they match
    // as plain characters, and keeps the byte that is not UTF-8 as it is.
    EXPECT_EQ(report->SelectionParams(0).Value("VISITORRAWUSERAGENT"),
              "\"Bot [\"\"]quoted[\"\"] [*]star[*]\"");
    EXPECT_EQ(report->SelectionParams(1).Value("VISITORRAWUSERAGENT"), "\"Googlebot/2.1 \xff\"");
}

TEST_F(VisitorReportsTest, UsersCookieIDsAndResolutions) {
    const auto users = Compute<TUserReport>("SORT=0");
    // Sessions with no user on any hit are grouped under "-".
    EXPECT_EQ(Lines(*users), (Strings{"-\t3\t75.00%", "alice\t1\t25.00%"}));
    EXPECT_EQ(users->StatusText(), "Users: 2    Sessions: 4");
    EXPECT_EQ(users->SelectionParams(1).Value("VISITORUSER"), "alice");

    // Sessions without a cookie count nowhere, not even in the "%" denominator.
    const auto cookies = Compute<TCookieIDReport>("SORT=0");
    EXPECT_EQ(Lines(*cookies), (Strings{"c1\t2\t100.00%\t2.4 KB\t100.00%\t1.2 KB"}));
    EXPECT_EQ(cookies->StatusText(), "Cookie IDs: 1    Sessions: 2");
    EXPECT_EQ(cookies->SelectionParams(0).Value("VISITORID"), "\"c1\"");

    const auto resolutions = Compute<TResolutionReport>("SORT=0");
    // The three sessions without a resolution count under [ Unknown ], which is also that row's
    // filter value.
    EXPECT_EQ(Lines(*resolutions), (Strings{"1920x1080\t1\t25.00%", "[ Unknown ]\t3\t75.00%"}));
    EXPECT_EQ(resolutions->StatusText(), "Resolutions: 2    Sessions: 4");
    EXPECT_EQ(resolutions->SelectionParams(1).Value("VISITORRESOLUTION"), "[ Unknown ]");
    for (const TTableReport* report :
         {static_cast<const TTableReport*>(users.get()), static_cast<const TTableReport*>(cookies.get()),
          static_cast<const TTableReport*>(resolutions.get())})
        EXPECT_EQ(report->DrillDownItems(-1), (std::vector<TDrillDownItem>{{"&Sessions", 40, true, false}}));
}

TEST_F(VisitorReportsTest, TimeSpentKeepsTheBucketOrderAndFiltersByItsBounds) {
    const auto report = Compute<TTimeSpentReport>("SORT=0");
    // The two bounces fall in 0-10 seconds with 500 + 10 bytes, or 255 B per session. The
    // 20-second visit falls in 10-30 seconds and the 100-second Berlin session in 1-3 minutes.
    EXPECT_EQ(Lines(*report), (Strings{
                                  "0-10 seconds\t2\t50.00%\t510 B\t11.06%\t255 B",
                                  "10-30 seconds\t1\t25.00%\t2.0 KB\t43.38%\t2.0 KB",
                                  "1-3 minutes\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB",
                              }));
    EXPECT_EQ(report->StatusText(), "Time groups: 3    Sessions: 4");
    // Descending order puts 1-3 minutes first, so sorting follows the bucket order rather than the
    // text.
    EXPECT_EQ(Names(*Compute<TTimeSpentReport>("SORT=0\r\nSORTDIR=-1")).front(), "1-3 minutes");
    // A bucket row filters by its lower and upper bound, 10 and 30 for the second bucket.
    const TParamList params = report->SelectionParams(1);
    EXPECT_EQ(params.Value("TIMESPENTFROM"), "10");
    EXPECT_EQ(params.Value("TIMESPENTTO"), "30");
}

TEST_F(VisitorReportsTest, DrillingIntoARowShowsExactlyItsSessions) {
    // A template lambda, called with an explicit report type, runs the drill-down round trip on
    // the report computed from params.
    const auto each = [&]<class Report>(std::string_view params) {
        SCOPED_TRACE(params);
        test::ExpectDrillDownsRoundTrip<Report>(manager, *Compute<Report>(params), true);
    };
    each.operator()<TDomainReport>("");
    each.operator()<TLocationReport>("VALUE=Countries");
    each.operator()<TLocationReport>("VALUE=Regions");
    each.operator()<TLocationReport>("VALUE=Cities");
    each.operator()<TUserAgentReport>("VALUE=Operating Systems");
    each.operator()<TUserAgentReport>("VALUE=Browsers");
    each.operator()<TRawUserAgentReport>("");
    each.operator()<TUserReport>("");
    each.operator()<TCookieIDReport>("");
    each.operator()<TResolutionReport>("");
    each.operator()<TTimeSpentReport>("");
}

TEST_F(VisitorReportsTest, GoalColumnsCountTheSessionsOfEachRowThatReachedTheGoal) {
    TGoalList goals;
    goals.Add(std::make_unique<TGoalItem>("Contact", ""));
    goals.Add(std::make_unique<TGoalItem>("Order", ""));
    model().Goals = &goals;
    // The two sessions of the resolved client: the first reached both goals, the second only "Order"; the
    // Berlin session reached "Contact".
    const bool reached[][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
    int session = 0;
    // Flags are assigned in the order model().Sessions yields the sessions.
    for (TSessionItem* item : *model().Sessions) {
        // Sized to the two goals first, so both flags can be set.
        item->GoalFlags.resize(2);
        item->GoalFlags.Set(0, reached[session][0]);
        item->GoalFlags.Set(1, reached[session++][1]);
    }
    const auto domains = Compute<TDomainReport>("SORT=0");
    EXPECT_EQ(Captions(*domains), (Strings{"Domain", "Country", "Count", "%", "Bandwidth", "%", "Bw/Sess",
                                           "Contact", "%", "Order", "%"}));
    // For the host row, 1 of 2 sessions reached Contact (50%) and both reached Order (100%).
    // Berlin's single session reached Contact, giving 100%.
    EXPECT_EQ(Lines(*domains),
              (Strings{
                  "192.0.2.2\tGermany\t1\t25.00%\t2.1 KB\t45.55%\t2.1 KB\t1\t100.00%\t0\t0.00%",
                  "crawler.example.net\t[ Unknown ]\t1\t25.00%\t10 B\t0.22%\t10 B\t0\t0.00%\t0\t0.00%",
                  "host.example.com (192.0.2.1)\tUnited States\t2\t50.00%\t2.4 KB\t54.23%\t1.2 "
                  "KB\t1\t50.00%\t2\t100.00%",
              }));
    // Goal g's columns start after the fixed ones: its count, then its "%".
    EXPECT_EQ(Names(*Compute<TDomainReport>("SORT=9\r\nSORTDIR=-1")).front(), "host.example.com (192.0.2.1)");
    // SORT=8 is Contact's %, led by Berlin at 100%, while SORT=9 above is Order's count.
    EXPECT_EQ(Names(*Compute<TDomainReport>("SORT=8\r\nSORTDIR=-1")).front(), "192.0.2.2");
    const auto agents = Compute<TRawUserAgentReport>("SORT=0");
    EXPECT_EQ(Lines(*agents).back(), "Mozilla/5.0 (Windows) Firefox\t2\t50.00%\t1\t50.00%\t2\t100.00%");
    // The goal list is local, so the model's pointer is cleared before the list goes out of scope.
    model().Goals = nullptr;
}

// A page whose session test fails once Fail is set.
class TFailingPage final : public TParameterSubFrame {
public:
    std::string ClassName() const override { return "TFailingParameter"; }
    std::string Caption() const override { return "Failing"; }
    bool IsDefault() const override { return false; }
    // Throws instead of answering once Fail is set, so the report computation that calls it fails.
    bool TestSession(TSessionItem&) override {
        if (Fail)
            throw std::runtime_error("page failed");
        return true;
    }
    bool Fail = false;
};

TEST_F(VisitorReportsTest, AFailedComputationKeepsTheRowsAndTheirStatusText) {
    auto frame = std::make_unique<TParameterFrame>();
    auto page = std::make_unique<TFailingPage>();
    // A raw pointer is kept so the test can set Fail after the frame has taken ownership of the
    // page.
    TFailingPage* failing = page.get();
    frame->AddPage(std::move(page));
    TLocationReport report(manager);
    report.SignInParameterFrame(std::move(frame));
    report.SetParams(test::List("VALUE=Countries"), false);
    ASSERT_EQ(report.StatusText(), "Countries: 3    Sessions: 4");
    failing->Fail = true;
    // The failing computation throws out of SetParams. The status text and caption still show the
    // earlier Countries result.
    EXPECT_THROW(report.SetParams(test::List("VALUE=Cities"), false), std::runtime_error);
    EXPECT_EQ(report.StatusText(), "Countries: 3    Sessions: 4");
    EXPECT_EQ(report.ColumnCaption(0), "Country");
}

TEST_F(VisitorReportsTest, EmptyModelGivesNoRows) {
    // A new empty model replaces the fixture's, and the manager is pointed at it so reports
    // compute from it.
    CurrentModel = std::make_unique<TQuarryModel>();
    manager.SetModel(CurrentModel.get());
    EXPECT_EQ(Compute<TDomainReport>()->StatusText(), "Domains: 0    Sessions: 0");
    EXPECT_EQ(Compute<TLocationReport>("VALUE=Cities")->StatusText(), "Cities: 0    Sessions: 0");
    EXPECT_EQ(Compute<TUserAgentReport>("VALUE=Browsers")->StatusText(), "Browsers: 0    Sessions: 0");
    EXPECT_EQ(Compute<TRawUserAgentReport>()->StatusText(), "User agents: 0    Sessions: 0");
    EXPECT_EQ(Compute<TUserReport>()->StatusText(), "Users: 0    Sessions: 0");
    EXPECT_EQ(Compute<TCookieIDReport>()->StatusText(), "Cookie IDs: 0    Sessions: 0");
    EXPECT_EQ(Compute<TResolutionReport>()->StatusText(), "Resolutions: 0    Sessions: 0");
    EXPECT_EQ(Compute<TTimeSpentReport>()->StatusText(), "Time groups: 0    Sessions: 0");
}

TEST_F(VisitorReportsTest, RegisteredUnderTheirTypes) {
    TReportRegistry types;
    // After registration, Names is checked to be true for each visitor report type.
    RegisterVisitorReports(types);
    for (const char* type : {"Domains", "LocationReport", "UserAgentReport", "RawUserAgents", "Users",
                             "CookieIDs", "Resolutions", "TimeSpent"})
        EXPECT_TRUE(types.Names(type)) << type;
}

} // namespace
} // namespace qfo
