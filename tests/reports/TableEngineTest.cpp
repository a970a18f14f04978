/*
 * Tests the computing engine shared by table reports, through the query report: how a page's hit
 * test decides which rows a session counts in, that a computation that throws keeps the rows,
 * status and parameters shown before, that a recompute starts over, and that many sessions counted
 * in parts give the figures of one pass. TStemHitPage rejects the hits of one stem and can throw
 * from its session test. WithPage builds a report over a frame holding that page and hands back a
 * raw pointer to it so a test can change it later.
 */
#include "TableReportFixture.h"
#include "model/CsUriStem.h"
#include "reports/QueryReport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

// A page that rejects the hits of one stem and fails every session test while Fail is set.
class TStemHitPage final : public TParameterSubFrame {
public:
    std::string ClassName() const override { return "TStemHitParameter"; }
    std::string Caption() const override { return "Stem"; }
    bool IsDefault() const override { return false; }
    bool TestSession(TSessionItem&) override {
        if (Fail)
            throw std::runtime_error("page failed");
        return true;
    }
    // Rejects a hit by its stem's text alone.
    bool TestHit(const TLogItem& hit) override { return hit.Stem->Text != RejectedStem; }

    std::string RejectedStem;
    bool Fail = false;
};

class TableEngineTest : public test::TableReportFixture {
protected:
    void SetUp() override {
        Session({{0, "/a.htm", 100, 0, nullptr, "x=1"}, {10, "/gone.htm", 200, 0, nullptr, "y=1"}},
                Client("192.0.2.1"), 40000);
        Session({{0, "/gone.htm", 300, 0, nullptr, "y=1"}}, Client("192.0.2.2"), 40001);
        FinishSessions();
    }

    // A query report whose hits pass the page.
    std::unique_ptr<TQueryReport> WithPage(TStemHitPage*& page) {
        auto report = std::make_unique<TQueryReport>(manager);
        auto frame = std::make_unique<TParameterFrame>();
        auto made = std::make_unique<TStemHitPage>();
        page = made.get();
        page->RejectedStem = "/gone.htm";
        frame->AddPage(std::move(made));
        report->SignInParameterFrame(std::move(frame));
        return report;
    }
};

TEST_F(TableEngineTest, ASessionWhoseHitsAllFailCountsInTotalButInNoRow) {
    TStemHitPage* page = nullptr;
    const auto report = WithPage(page);
    report->SetParams(test::List("SORT=0"), false);
    // The second session's only hit is /gone.htm and is rejected, so it makes no row yet counts
    // among the 2 sessions: x=1 has 1 of 2, 50.00%, and 100 B of the 100 B counted.
    EXPECT_EQ(Lines(*report), (Strings{"x=1\t1\t50.00%\t100 B\t100.00%\t100 B"}));
    EXPECT_EQ(report->StatusText(), "Queries: 1    Sessions: 2");
}

TEST_F(TableEngineTest, AFailedComputationLeavesTheShownRows) {
    TStemHitPage* page = nullptr;
    const auto report = WithPage(page);
    report->SetParams(test::List("SORT=0"), false);
    const Strings before = Lines(*report);
    // Had the computation ended, y=1 would now show; instead it throws, so the old rows stay and
    // SORT is still "0".
    page->Fail = true;
    page->RejectedStem.clear();
    EXPECT_THROW(report->SetParams(test::List("SORT=1\r\nSORTDIR=-1"), false), std::runtime_error);
    EXPECT_EQ(Lines(*report), before);
    EXPECT_EQ(report->StatusText(), "Queries: 1    Sessions: 2");
    EXPECT_EQ(report->Params.Value("SORT"), "0");
}

TEST_F(TableEngineTest, EachComputationStartsFromNothing) {
    const auto report = Compute<TQueryReport>("SORT=0");
    report->Recompute();
    // Without the page: x=1 has 1 of 2 sessions and 100 B of 600 B, 16.67%; y=1 has both sessions,
    // 200+300 = 500 B, 83.33%, 250 B per session. A second computation gives the same figures, not
    // doubled ones.
    EXPECT_EQ(Lines(*report),
              (Strings{"x=1\t1\t50.00%\t100 B\t16.67%\t100 B", "y=1\t2\t100.00%\t500 B\t83.33%\t250 B"}));
    EXPECT_EQ(report->ColumnCount(), 6) << "no goals, no goal columns";
}

class ManySessionsTest : public test::TableReportFixture {};

// Enough sessions to count in several parts side by side: the figures and the row order are those of one
// pass.
TEST_F(ManySessionsTest, PartsCountedSideBySideAddUp) {
    // Every fourth session asks b=1, so 5000 ask b=1 and 15000 ask a=1.
    for (int i = 0; i < 20000; ++i)
        Session({{0, "/a.htm", 1, 0, nullptr, i % 4 == 0 ? "b=1" : "a=1"}}, Client("192.0.2.1"),
                40000 + i / 1000.0);
    FinishSessions();
    // Bw/Sess ties, so the rows stand in the order of their first count.
    const auto report = Compute<TQueryReport>("SORT=5");
    // b=1 comes first because session 0 asked it; 5000 B is 4.9 KB and 15000 B is 14.6 KB at 1024
    // B to the KB.
    EXPECT_EQ(Lines(*report), (Strings{"b=1\t5000\t25.00%\t4.9 KB\t25.00%\t1 B",
                                       "a=1\t15000\t75.00%\t14.6 KB\t75.00%\t1 B"}));
    EXPECT_EQ(report->StatusText(), "Queries: 2    Sessions: 20000");
}

} // namespace
} // namespace qfo
