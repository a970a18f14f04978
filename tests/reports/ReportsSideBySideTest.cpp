#include "ReportFakes.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SessionList.h"
#include "reports/AllReports.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportRows.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qfo {
namespace {

// Two models made side by side: each is made as CurrentModel and then taken away, so that no report can
// read the global while it computes. A report manager on each model computes the same reports.
class ReportsSideBySideTest : public test::ModelFixture {
protected:
    ReportsSideBySideTest() {
        RegisterAllReports(registry);
        // Two visits of 30 s that came from a page of the site itself.
        TRefererItem* own = Referer("http://own.example/links.htm");
        model().OwnSiteGroups->Add(own->Group);
        for (int visit = 0; visit < 2; ++visit)
            Session({{0, "/a.htm", 100, 0, own}, {30, "/b.htm", 100, 0, own}}, Client("192.0.2.1"),
                    40000 + visit);
        first = TakeModel();

        CurrentModel = std::make_unique<TQuarryModel>();
        model().CreateLists();
        model().CreateSpecialItems();
        // One visit of 10 minutes from a search engine.
        TRefererItem* search = Referer("http://search.example/?q=logs");
        Session(
            {{0, "/b.htm", 100, 0, search}, {600, "/c.htm", 100, 0, search}, {601, "/c.zip", 100, 0, search}},
            Client("198.51.100.2"), 40010);
        second = TakeModel();
    }

    // The model made so far, its sessions handed over; CurrentModel is left empty.
    std::unique_ptr<TQuarryModel> TakeModel() {
        FinishSessions();
        return std::move(CurrentModel);
    }

    // Every row of the report of the list computed over the model, its cells TAB-separated.
    std::vector<std::string> Rows(TQuarryModel& model, std::string_view params) {
        TReportManager manager(window, registry, &model);
        const TParamList list = test::List(params);
        const std::unique_ptr<TReport> report = registry.Create(list.Value("REPORTTYPE"), manager);
        report->SetParams(list, false);
        std::vector<std::string> rows;
        for (int row = 0; row < report->RowCount(); ++row) {
            std::string line = RowText(*report, row);
            rows.push_back(line.substr(0, line.size() - 2));
        }
        return rows;
    }

    test::TFakeWindow window;
    TReportRegistry registry;
    std::unique_ptr<TQuarryModel> first;
    std::unique_ptr<TQuarryModel> second;
};

// A report that read any model but its manager's would show the other site's rows, or none.
TEST_F(ReportsSideBySideTest, EachManagersReportsCountItsOwnModel) {
    using TRows = std::vector<std::string>;
    const struct {
        const char* params;
        TRows first, second;
    } cases[] = {
        {"REPORTTYPE=Files\nVALUE=Pages",
         {"/a.htm\t2\t100.00%\t200 B\t50.00%\t100 B\t0\t0.00%",
          "/b.htm\t2\t100.00%\t200 B\t50.00%\t100 B\t0\t0.00%"},
         {"/b.htm\t1\t100.00%\t100 B\t50.00%\t100 B\t0\t0.00%",
          "/c.htm\t1\t100.00%\t100 B\t50.00%\t100 B\t0\t0.00%"}},
        // The referrer page filters the model's own referrers.
        {"REPORTTYPE=Files\nVALUE=Pages\nREFERER=*search*",
         {},
         {"/b.htm\t1\t100.00%\t100 B\t50.00%\t100 B\t0\t0.00%",
          "/c.htm\t1\t100.00%\t100 B\t50.00%\t100 B\t0\t0.00%"}},
        // A visit from a page of its own site has the model's "[ Direct ]" as its entry referrer.
        {"REPORTTYPE=Referers",
         {"[ Direct ]\t2\t100.00%\t200 B\t0\t0.00%"},
         {"http://search.example/?q=logs\t1\t100.00%\t300 B\t0\t0.00%"}},
        {"REPORTTYPE=TimeSpent",
         {"10-30 seconds\t2\t100.00%\t400 B\t100.00%\t200 B"},
         {"10-30 minutes\t1\t100.00%\t300 B\t100.00%\t300 B"}},
        {"REPORTTYPE=Domains",
         {"192.0.2.1\t[ Unknown ]\t2\t100.00%\t400 B\t100.00%\t200 B"},
         {"198.51.100.2\t[ Unknown ]\t1\t100.00%\t300 B\t100.00%\t300 B"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rows(*first, c.params), c.first) << c.params;
        EXPECT_EQ(Rows(*second, c.params), c.second) << c.params;
    }
    EXPECT_EQ(Rows(*first, "REPORTTYPE=LogItemsReport").size(), 4u);
    EXPECT_EQ(Rows(*second, "REPORTTYPE=LogItemsReport").size(), 3u);
    const TRows firstOverview = Rows(*first, "REPORTTYPE=OverviewReport");
    const TRows secondOverview = Rows(*second, "REPORTTYPE=OverviewReport");
    ASSERT_GT(firstOverview.size(), 6u);
    ASSERT_GT(secondOverview.size(), 6u);
    EXPECT_EQ(firstOverview[5], "Total sessions\t2");
    EXPECT_EQ(secondOverview[5], "Total sessions\t1");
    EXPECT_EQ(firstOverview[firstOverview.size() - 2],
              "Average time spent per session\t0 minutes and 30 seconds");
    EXPECT_EQ(secondOverview[secondOverview.size() - 2],
              "Average time spent per session\t10 minutes and 1 seconds");
}

} // namespace
} // namespace qfo
