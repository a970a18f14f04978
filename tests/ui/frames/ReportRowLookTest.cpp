#include "model/ColumnWidths.h"
#include "model/Globals.h"
#include "reports/OverviewReport.h"
#include "reports/ReportIndex.h"
#include "ui/ReportFrameFixture.h"
#include "ui/frames/ReportRowsModel.h"

#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <cstdio>
#include <string>

namespace qfo::test {
namespace {

// A line of the client's address and agent at the second of 10 May 2015.
std::string AgentLine(const std::string& address, int second, const std::string& stem,
                      const std::string& agent) {
    char time[64];
    std::snprintf(time, sizeof time, "10/May/2015:%02d:%02d:%02d +0000", second / 3600, second / 60 % 60,
                  second % 60);
    return address + " - - [" + time + "] \"GET " + stem + " HTTP/1.1\" 200 512 \"-\" \"" + agent + "\"\n";
}

// A person, a listed spider agent, a page-tagged visit and a client of a listed crawler range.
std::string VisitorKindsLog() {
    const std::string person = "Mozilla/5.0 (X11; Linux x86_64)";
    return AgentLine("10.0.0.1", 3600, "/index.html", person) +
           AgentLine("10.0.0.1", 3605, "/page1.html", person) +
           AgentLine("10.0.0.2", 3700, "/index.html", "Mozilla/5.0 (compatible; Googlebot/2.1)") +
           AgentLine("10.0.0.3", 3800, "/index.html", person) +
           AgentLine("10.0.0.3", 3801, "/qfo_log/qfo_log.gif?res=1280x800", person) +
           AgentLine("66.249.64.5", 3900, "/index.html", person);
}

class ReportRowLookTest : public TReportFrameFixture {
protected:
    // The spider lists are the program's own: the test leaves them empty.
    ReportRowLookTest() {
        SpiderAgentList.LoadFromLines({"googlebot/"});
        SpiderDomainList.LoadFromLines({"66.249.64.*"});
    }
    ~ReportRowLookTest() override {
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
    }
    QTableView* List() const { return Frame().List(); }
    QVariant RowData(int row, int role) const { return List()->model()->index(row, 0).data(role); }

    // The pointer moves over the row (-1: out of the list).
    void PointAt(int row) const {
        QWidget* viewport = List()->viewport();
        if (row < 0) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(viewport, &leave);
            return;
        }
        List()->scrollTo(List()->model()->index(row, 0));
        const QPoint at(5, List()->rowViewportPosition(row) + 3);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    bool IsHot(int row) const {
        return RowData(row, Qt::FontRole).value<QFont>().underline() &&
               RowData(row, Qt::ForegroundRole).value<QColor>() == QColor(0, 0, 255) &&
               List()->viewport()->cursor().shape() == Qt::PointingHandCursor;
    }
};

TEST_F(ReportRowLookTest, RowsOfRobotsAreGreyAndOfTaggedSessionsBlue) {
    const QColor grey(109, 109, 109);
    const QColor blue(0, 0, 255);
    struct TCase {
        int Node;
        int Column; // that names the row
        const char* Row;
        QColor Text; // invalid: the list's own colour
    };
    const TCase cases[] = {
        {SessionsReportIndex, 1, "10.0.0.1", QColor()},
        {SessionsReportIndex, 1, "10.0.0.2", grey}, // a listed spider agent
        {SessionsReportIndex, 1, "10.0.0.3", blue}, // page-tagging data
        {SessionsReportIndex, 1, "66.249.64.5", grey},
        {DomainsReportIndex, 0, "10.0.0.1", QColor()},
        {DomainsReportIndex, 0, "66.249.64.5", grey}, // on the spider-domain list
        {0, 0, "Dates covered", QColor(Qt::white)},   // a heading of the overview
        {0, 0, "Total hits", QColor()},
    };
    for (const TCase& test : cases) {
        OpenReport(test.Node, VisitorKindsLog());
        const int row = RowOf(test.Row, test.Column);
        EXPECT_EQ(RowData(row, Qt::ForegroundRole).value<QColor>(), test.Text) << test.Row;
        // Every cell of the row.
        const QModelIndex last = List()->model()->index(row, List()->model()->columnCount() - 1);
        EXPECT_EQ(last.data(Qt::ForegroundRole).value<QColor>(), test.Text) << test.Row;
    }
}

TEST_F(ReportRowLookTest, TheRowUnderThePointerIsALinkWhereAPressDrillsDown) {
    OpenReport(0);
    prompter.Inputs.push_back("Second page");
    ASSERT_TRUE(window->AddGoal("VISITEDFILE=/page1.html"));
    struct TCase {
        int Node;
        int Row;
        bool Hot;
    };
    const TCase cases[] = {
        {8, 1, true}, // "Pages": every row opens its sessions
        {SessionsReportIndex, 5, true},
        {HitsReportIndex, 1, false},               // the hits open nothing on a press
        {0, TOverviewReport::FixedRowCount, true}, // the overview's goal row
        {0, 5, false},                             // a figure of the overview
    };
    for (const TCase& test : cases) {
        OpenReport(test.Node);
        PointAt(test.Row);
        EXPECT_EQ(IsHot(test.Row), test.Hot) << "node " << test.Node;
        EXPECT_FALSE(IsHot(test.Row + 1)) << "node " << test.Node;
        // Leaving the list ends it.
        PointAt(-1);
        EXPECT_FALSE(IsHot(test.Row)) << "node " << test.Node;
        EXPECT_EQ(List()->viewport()->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(ReportRowLookTest, TheHotRowMovesWithThePointerAndEndsWithANewResult) {
    OpenReport(8);
    PointAt(0);
    PointAt(2);
    EXPECT_FALSE(IsHot(0));
    EXPECT_TRUE(IsHot(2));
    // Sorting computes the rows again: what was under the pointer is gone.
    window->GetActiveReportManager().SortActiveReport(1);
    QApplication::processEvents();
    EXPECT_FALSE(RowData(2, Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(List()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ReportRowLookTest, ColumnsFitTheirTextUnlessTheUserStoredAWidth) {
    // An empty store: another test's widths are forgotten.
    SaveColumnWidths(home / "earlier-widths.ini");
    SetColumnWidth("TSessionFrame1", 333, prompter);
    OpenReport(SessionsReportIndex, RefererLog());
    const QFontMetrics metrics(List()->font());
    struct TCase {
        int Column;
        const char* Widest; // the widest text of the column, or null for the stored width
    };
    const TCase cases[] = {
        {1, nullptr},
        {7, "http://ref.example.org/from"}, // narrower than a fixed width would be
        {2, "Cookie ID"},                   // the caption is wider than "-"
    };
    for (const TCase& test : cases) {
        const int width = List()->columnWidth(test.Column);
        if (!test.Widest) {
            EXPECT_EQ(width, 333);
            continue;
        }
        const int text = metrics.horizontalAdvance(test.Widest);
        EXPECT_GE(width, text) << test.Widest;
        EXPECT_LE(width, text + 40) << test.Widest;
    }
}

TEST_F(ReportRowLookTest, TheOverviewFillsItsFrameWithoutAHeader) {
    OpenReport(0);
    window->resize(1280, 800);
    QApplication::processEvents();
    QTableView* list = List();
    EXPECT_FALSE(list->horizontalHeader()->isVisible());
    // The values reach the right edge of the list.
    EXPECT_GE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    // The longest caption shows whole.
    const QFontMetrics metrics(list->font());
    EXPECT_GE(list->columnWidth(0),
              metrics.horizontalAdvance("Average different files downloaded per session"));
}

} // namespace
} // namespace qfo::test
