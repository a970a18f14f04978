#include "model/RegistryCenter.h"
#include "ui/FramesFixture.h"
#include "ui/frames/ReportChart.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QBarSet>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

class ReportListFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    TFramesWindow window;
};

TEST_F(ReportListFrameTest, MillionRowsAskOnlyForTheRowsInView) {
    TCountingReport& report = window.Show(1'000'000);
    QTableView* list = window.Frame().List();
    ASSERT_EQ(list->model()->rowCount(), 1'000'000);
    list->viewport()->repaint();
    EXPECT_GT(report.CellsAsked, 0);
    // The rows in view and the few a column's width is measured on; never the whole list.
    EXPECT_LT(report.CellsAsked, 400);
    EXPECT_LT(report.LastRowAsked, 200);

    report.CellsAsked = 0;
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    list->viewport()->repaint();
    EXPECT_LT(report.CellsAsked, 400);
    EXPECT_EQ(report.LastRowAsked, 999'999);
}

// The parameter pages come in a turn of the event loop after the frame signs in: only the report on show
// places them, one left before that turn never does, and one shown again brings back those it built.
TEST_F(ReportListFrameTest, ParameterPagesComeForTheReportOnShowOnly) {
    const auto pagesOnShow = [this] {
        std::vector<QWidget*> shown;
        for (auto* pages : window.ParameterPanel->findChildren<TParameterFrameWidget*>())
            if (pages->isVisible())
                shown.push_back(pages);
        return shown;
    };
    const auto turnUntilPagesShow = [&pagesOnShow] {
        QDeadlineTimer deadline(10'000);
        while (pagesOnShow().empty() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    window.Show(3);
    turnUntilPagesShow();
    QWidget* firstPages = pagesOnShow().empty() ? nullptr : pagesOnShow().front();
    ASSERT_NE(firstPages, nullptr);

    TParamList left = List("REPORTTYPE=Counting\nREPORTINDEX=7\nROWS=4");
    window.Manager->ShowReport(left);
    EXPECT_TRUE(pagesOnShow().empty());
    TParamList shown = List("REPORTTYPE=Counting\nREPORTINDEX=7\nROWS=5");
    window.Manager->ShowReport(shown);
    turnUntilPagesShow();
    ASSERT_EQ(pagesOnShow().size(), 1u);
    EXPECT_NE(pagesOnShow().front(), firstPages);
    // Whatever the turns, the report left before its pages came still has none on the panel.
    QApplication::processEvents();
    EXPECT_EQ(pagesOnShow().size(), 1u);

    window.Manager->GoBy(-2);
    ASSERT_EQ(pagesOnShow().size(), 1u);
    EXPECT_EQ(pagesOnShow().front(), firstPages);
}

TEST_F(ReportListFrameTest, HeaderClicksSortThroughTheManager) {
    TCountingReport& report = window.Show(20);
    QHeaderView* header = window.Frame().List()->horizontalHeader();
    const auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        QApplication::processEvents();
        TReport& active = *window.Manager->GetActiveReport();
        return std::pair(std::string(active.Params.Value("SORT")),
                         std::string(active.Params.Value("SORTDIR")));
    };
    (void)report;
    // A figure column sorts largest first, a second click turns it, column 0 starts ascending.
    EXPECT_EQ(click(1), std::pair(std::string("1"), std::string("-1")));
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(click(1), std::pair(std::string("1"), std::string("1")));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(click(0), std::pair(std::string("0"), std::string("1")));
    EXPECT_EQ(window.Manager->HistoryParams(window.Manager->HistoryIndex()).Value("SORT"), "0");
}

TEST_F(ReportListFrameTest, FindSelectsTheNextMatchingRowAndWraps) {
    window.Show(10);
    TReportListFrame& frame = window.Frame();
    struct TCase {
        int Selected;
        const char* Text;
        bool Advance;
        bool Backward;
        int Found;
    };
    const TCase cases[] = {
        {-1, "row 5", false, false, 5}, // from no selection
        {5, "row 5", false, false, 5},  // the selected row is tested first
        {9, "ROW 0", true, false, 0},   // forward from the last row wraps to row 0, ignoring case
        {0, "row 9", true, true, 9},    // backward from row 0 wraps to the last row
        {3, "row", true, false, 4},     // advancing moves on from the selection
        {3, "row", true, true, 2},
    };
    for (const TCase& test : cases) {
        frame.SelectRow(test.Selected);
        EXPECT_TRUE(frame.FindText(test.Text, test.Advance, test.Backward)) << test.Text;
        EXPECT_EQ(frame.SelectedRow(), test.Found) << test.Text;
    }
    // Find Next shows the panel and moves on with the edit's text.
    frame.findChild<QLineEdit*>("SearchEdit")->setText("row");
    frame.SelectRow(1);
    frame.FindNext(false);
    EXPECT_TRUE(frame.findChild<QWidget*>("SearchPanel")->isVisible());
    EXPECT_EQ(frame.SelectedRow(), 2);

    frame.SelectRow(4);
    EXPECT_FALSE(frame.FindText("nowhere", true, false));
    EXPECT_EQ(frame.SelectedRow(), 4);
    EXPECT_TRUE(frame.findChild<QLineEdit*>("SearchEdit")->styleSheet().contains("red"));
}

TEST_F(ReportListFrameTest, CopiesLineFieldAndAllWithinTheLineCap) {
    GetRegistryCenter().Values().SetValue("MaxLinesClipboard", 100);
    window.Show(250);
    TReportListFrame& frame = window.Frame();
    QClipboard* clipboard = QApplication::clipboard();

    frame.SelectRow(3);
    frame.CopyLine();
    EXPECT_EQ(clipboard->text(), "row 3\t3\r\n");

    // The field is the cell of the column last pressed in.
    QTableView* list = frame.List();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnViewportPosition(1) + 3, list->rowViewportPosition(7) + 3));
    frame.CopyField();
    EXPECT_EQ(clipboard->text(), "7");

    window.Manager->GetActiveReport()->CopyToClipboard();
    const QString all = clipboard->text();
    EXPECT_EQ(all.count("\r\n"), 100);
    EXPECT_TRUE(all.startsWith("row 0\t0\r\nrow 1\t1\r\n"));
}

TEST_F(ReportListFrameTest, DrillDownFiltersTheActiveReportBySelection) {
    window.Show(10);
    TReportListFrame& frame = window.Frame();
    QTableView* list = frame.List();
    // A middle press selects the row and asks for a new tab.
    QTest::mousePress(list->viewport(), Qt::MiddleButton, {}, QPoint(5, list->rowViewportPosition(2) + 3));
    EXPECT_EQ(frame.SelectedRow(), 2);
    EXPECT_TRUE(window.MiddleClicked);

    // The "Sessions" item of "Any Report - Filter by Selected" (node 40, below "Raw data").
    QMenu* anyReport = frame.Popup()->findChild<QMenu*>("AnyReport1");
    ASSERT_NE(anyReport, nullptr);
    QAction* sessions = nullptr;
    for (QMenu* group : anyReport->findChildren<QMenu*>())
        for (QAction* action : group->actions())
            if (action->data().toInt() == 40)
                sessions = action;
    ASSERT_NE(sessions, nullptr);
    EXPECT_EQ(sessions->text(), "Sessions");
    sessions->trigger();
    EXPECT_EQ(window.Opened, std::vector<int>{40});
    EXPECT_EQ(window.Manager->GetActiveReport()->Params.Value("SELECTED"), "\"row 2\"");
}

TEST_F(ReportListFrameTest, PopupEnablesRowCommandsOnlyWithASelection) {
    window.Show(5);
    TReportListFrame& frame = window.Frame();
    const auto enabled = [&](const char* name) {
        emit frame.Popup()->aboutToShow();
        return frame.Popup()->findChild<QAction*>(name)
                   ? frame.Popup()->findChild<QAction*>(name)->isEnabled()
                   : frame.findChild<QAction*>(name)->isEnabled();
    };
    frame.SelectRow(-1);
    EXPECT_FALSE(enabled("CopyLinetoClipboard1"));
    EXPECT_TRUE(enabled("CopytoClipboard1"));
    frame.SelectRow(1);
    EXPECT_TRUE(enabled("CopyLinetoClipboard1"));
}

TEST_F(ReportListFrameTest, NoRowsShowTheNoDataPanel) {
    window.Show(0);
    EXPECT_TRUE(window.Frame().findChild<QWidget*>("NoDataPanel")->isVisible());
    EXPECT_FALSE(window.Frame().List()->isVisible());
}

TEST_F(ReportListFrameTest, ChartShowsTheEntriesAndCopiesAsAnImage) {
    window.Show(40);
    TReportListFrame& frame = window.Frame();
    frame.ShowChart(true);
    EXPECT_TRUE(frame.Chart()->isVisible());
    // The report has no total: its 40 entries draw as bars, the last 11 folded into "More...".
    EXPECT_EQ(frame.Chart()->Labels().size(), 30);
    EXPECT_EQ(frame.Chart()->Labels().last(), "More...");
    window.Manager->GetActiveReport()->CopyToClipboard();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // A press on a bar selects its row; the folded bar selects the first folded row. Hovering tells the
    // entry's value and share.
    auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(frame.Chart()->chart()->series().first());
    ASSERT_NE(bars, nullptr);
    emit bars->clicked(0, bars->barSets()[3]);
    EXPECT_EQ(frame.SelectedRow(), 3);
    emit bars->clicked(0, bars->barSets().last());
    EXPECT_EQ(frame.SelectedRow(), 29);
    emit bars->hovered(true, 0, bars->barSets()[1]);
    EXPECT_EQ(frame.findChild<QLabel*>("SpTBXLabelItem2")->text(), "row 1 ( 99 | 0.00% )");
}

TEST_F(ReportListFrameTest, ChartShowsTheFoldedPoints) {
    TestApplication();
    struct TCase {
        TChartKind Kind;
        std::vector<double> Values;
        int OtherPercent;
        std::size_t Points;
        const char* Last;
    };
    const TCase cases[] = {
        {TChartKind::Pie, {50, 30, 15, 5}, 10, 4, "row 3"}, // one remaining entry keeps its slice
        {TChartKind::Pie, {50, 30, 15, 3, 2}, 10, 4, "Other"},
        {TChartKind::Pie, {7}, 10, 1, "row 0"},
        {TChartKind::Bar, std::vector<double>(30, 1), 0, 30, "row 29"},
        {TChartKind::Bar, std::vector<double>(31, 1), 0, 30, "More..."},
    };
    for (const TCase& test : cases) {
        TReportChart chart;
        chart.SetKind(test.Kind);
        std::vector<TChartEntry> entries;
        for (std::size_t i = 0; i < test.Values.size(); ++i)
            entries.push_back({"row " + std::to_string(i), test.Values[i], static_cast<int>(i)});
        chart.Fill("Title", entries, 100, test.OtherPercent);
        const QStringList labels = chart.Labels();
        ASSERT_EQ(static_cast<std::size_t>(labels.size()), test.Points) << test.Last;
        EXPECT_TRUE(labels.last().startsWith(test.Last)) << labels.last().toStdString();
    }
}

} // namespace
} // namespace qfo::test
