/*
 * Tests the goal columns that table reports add, through the referrer report: for each goal in the
 * model's list, the count of a row's sessions that reached it and that count's share of the row.
 * SetUp sets the goal flags on sessions directly; the fifth session gets no flags. The model
 * points at the fixture's goal list, and TearDown clears that pointer.
 */
#include "TableReportFixture.h"
#include "reports/Goals.h"
#include "reports/RefererReports.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

// Two goals; three sessions from one referrer and one from another, with the goals they reached, and one
// from a third whose goals were never evaluated.
class TableGoalColumnsTest : public test::TableReportFixture {
protected:
    void SetUp() override {
        goals.Add(std::make_unique<TGoalItem>("Bought", "VISITEDFILE=/buy.htm"));
        goals.Add(std::make_unique<TGoalItem>("Signed up", "VISITEDFILE=/join.htm"));
        // The model only points at the list; TearDown sets it back to null.
        model().Goals = &goals;
        TRefererItem* a = Referer("http://a.example/");
        TRefererItem* b = Referer("http://b.example/");
        Reached(Session({{0, "/a.htm", 100, 0, a}}, Client("192.0.2.1"), 40000), {true, true});
        Reached(Session({{0, "/a.htm", 100, 0, a}}, Client("192.0.2.2"), 40001), {true, false});
        Reached(Session({{0, "/a.htm", 100, 0, a}}, Client("192.0.2.3"), 40002), {false, false});
        Reached(Session({{0, "/a.htm", 100, 0, b}}, Client("192.0.2.4"), 40003), {false, true});
        Session({{0, "/a.htm", 100, 0, Referer("http://c.example/")}}, Client("192.0.2.5"), 40004);
        FinishSessions();
    }
    void TearDown() override { model().Goals = nullptr; }

    static void Reached(TSessionItem* session, std::initializer_list<bool> flags) {
        // Flags are sized to the values given and set in goal order: first Bought, then Signed up.
        session->GoalFlags.resize(static_cast<std::uint32_t>(flags.size()));
        std::uint32_t goal = 0;
        for (const bool reached : flags)
            session->GoalFlags.Set(goal++, reached);
    }

    TGoalList goals;
};

TEST_F(TableGoalColumnsTest, EachGoalAddsItsCountAndItsShareOfTheRow) {
    const auto report = Compute<TRefererReport>("SORT=0");
    EXPECT_EQ(Captions(*report), (Strings{"Referrer", "Count", "%", "Bw/Sess", "Bounces", "%", "Bought", "%",
                                          "Signed up", "%"}));
    // Referrer a has 3 of 5 sessions, 60.00%; 2 of its 3 bought, 66.67%, and 1 of 3 signed up,
    // 33.33%. Each session here has one hit and counts as a bounce; c, with no flags, counts 0 for
    // both goals.
    EXPECT_EQ(Lines(*report), (Strings{
                                  "http://a.example/\t3\t60.00%\t100 B\t3\t100.00%\t2\t66.67%\t1\t33.33%",
                                  "http://b.example/\t1\t20.00%\t100 B\t1\t100.00%\t0\t0.00%\t1\t100.00%",
                                  "http://c.example/\t1\t20.00%\t100 B\t1\t100.00%\t0\t0.00%\t0\t0.00%",
                              }));
}

TEST_F(TableGoalColumnsTest, GoalColumnsSortByCountAndByShare) {
    const struct {
        const char* params;
        const char* first;
    } cases[] = {
        {"SORT=6\r\nSORTDIR=-1", "http://a.example/"}, // 2 bought against 0
        {"SORT=7", "http://b.example/"},               // 0.00% first, in the order of first count
        {"SORT=8\r\nSORTDIR=-1", "http://a.example/"}, // 1 against 1: the order of first count
        {"SORT=9\r\nSORTDIR=-1", "http://b.example/"}, // 100.00% against 33.33%
    };
    // Column 6 is Bought, 7 its share, 8 Signed up and 9 its share.
    for (const auto& c : cases)
        EXPECT_EQ(Names(*Compute<TRefererReport>(c.params)).front(), c.first) << c.params;
}

} // namespace
} // namespace qfo
