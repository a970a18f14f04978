#include "model/TimeFormat.h"
#include "platform/Locale.h"
#include "reports/Goals.h"
#include "reports/SessionView.h"
#include "reports/TrendReport.h"
#include "support/DayTime.h"
#include "support/LocaleScope.h"
#include "support/ModelFixture.h"
#include "ui/FramesFixture.h"
#include "ui/frames/ReportChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Six days from Friday 1 May 2009 with 1, 2, ... 6 sessions; the first session of each day reaches the one
// goal.
class TrendChartTest : public ModelFixture {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    TrendChartTest() {
        // Windows of other tests may have left another view in force.
        SetSessionView(TSessionView::All);
        RegisterTrendReport(window.Registry);
        goals.Add(std::make_unique<TGoalItem>("Order placed", "VISITEDFILE=/order.htm"));
        for (int day = 1; day <= 6; ++day)
            for (int s = 0; s < day; ++s) {
                TSessionItem* session =
                    Session({{0}}, Client("10.0.0." + std::to_string(s + 1)), Day(2009, 5, day, 10 + s));
                session->GoalFlags.resize(1);
                session->GoalFlags.Set(0, s == 0);
            }
        FinishSessions();
    }

    // Shows the visitors trend with the further parameters (lines separated by CR LF).
    TTrendReport& Show(const std::string& more, bool withGoals = true) {
        model().Goals = withGoals ? &goals : nullptr;
        TParamList list = List("REPORTTYPE=TrendReport\r\nREPORTINDEX=2\r\nVALUE=Visitors\r\n" + more);
        window.Manager->ShowReport(list);
        window.Host.show();
        QApplication::processEvents();
        return static_cast<TTrendReport&>(*window.Manager->GetActiveReport());
    }
    TReportChart& Chart() { return *window.Frame().Chart(); }
    template <class Series>
    std::vector<Series*> SeriesOf() {
        std::vector<Series*> found;
        for (QAbstractSeries* series : Chart().chart()->series())
            if (auto* typed = qobject_cast<Series*>(series))
                found.push_back(typed);
        return found;
    }
    // Presses the middle of a bar of the chart on show with the button.
    void PressBar(int bar, Qt::MouseButton button) {
        // No button is held, whatever an earlier test's presses left held: a held one keeps the bar that
        // took the last press grabbing the mouse.
        QWidget target;
        for (Qt::MouseButton held : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
            QTest::mouseClick(&target, held);
        QBarSeries* bars = SeriesOf<QBarSeries>().front();
        const QPointF value(bar, bars->barSets().front()->at(bar) / 2);
        const QPointF scene = Chart().chart()->mapToScene(Chart().chart()->mapToPosition(value, bars));
        QTest::mousePress(Chart().viewport(), button, {}, Chart().mapFromScene(scene));
        QTest::mouseRelease(Chart().viewport(), button, {}, Chart().mapFromScene(scene));
    }
    // The popup's default item, once the popup shows; closes the popup.
    QString PopupDefault() {
        QMenu& popup = *window.Frame().Popup();
        EXPECT_TRUE(popup.isVisible());
        const QString caption = popup.defaultAction() ? popup.defaultAction()->text() : QString();
        popup.hide();
        return caption;
    }
    static std::vector<QPointF> Points(const QLineSeries& line) {
        const QList<QPointF> points = line.points();
        return {points.begin(), points.end()};
    }

    TLocaleScope locale;
    TGoalList goals;
    TFramesWindow window;
};

TEST_F(TrendChartTest, DaysShowBarsUnderTheAverageMovingAverageAndGoalLines) {
    Show("GROUPBY=Day\r\nVALUETYPE=Totals\r\nMOVINGAVERAGECOUNT=5");
    ASSERT_EQ(SeriesOf<QBarSeries>().size(), 1u);
    QBarSet& bars = *SeriesOf<QBarSeries>().front()->barSets().front();
    EXPECT_EQ(bars.label(), "Sessions  ");
    ASSERT_EQ(bars.count(), 6);
    for (int bar = 0; bar < 6; ++bar)
        EXPECT_EQ(bars.at(bar), bar + 1);
    EXPECT_EQ(bars.color(), QColor(128, 128, 192));

    const std::vector<QLineSeries*> lines = SeriesOf<QLineSeries>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->name(), "Average");
    EXPECT_EQ(lines[0]->pen().color(), QColor(255, 0, 128));
    EXPECT_EQ(lines[0]->pen().width(), 3);
    EXPECT_EQ(Points(*lines[0]),
              (std::vector<QPointF>{{0, 1}, {1, 1.5}, {2, 2}, {3, 2.5}, {4, 3}, {5, 3.5}}));
    // Five periods wide: no point before the fifth bar.
    EXPECT_EQ(lines[1]->name(), "Moving Avg.");
    EXPECT_EQ(lines[1]->pen().color(), QColor(128, 128, 255));
    EXPECT_EQ(Points(*lines[1]), (std::vector<QPointF>{{4, 3}, {5, 4}}));
    EXPECT_EQ(lines[2]->name(), "Order placed");
    EXPECT_EQ(lines[2]->pen().color(), ChartColorFor(3, true));
    EXPECT_EQ(Points(*lines[2]), (std::vector<QPointF>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));

    EXPECT_TRUE(Chart().chart()->legend()->isVisible());
    EXPECT_EQ(Chart().chart()->legend()->alignment(), Qt::AlignBottom);
}

TEST_F(TrendChartTest, TheLinesFollowTheGrouping) {
    const struct {
        std::string params;
        bool goals;
        int bars;
        std::vector<QString> lines;
        bool legend;
        bool percentAxis;
    } cases[] = {
        {"GROUPBY=Day of week\r\nVALUETYPE=Totals", true, 7, {"Order placed"}, true, false},
        {"GROUPBY=Day of week\r\nVALUETYPE=Totals", false, 7, {}, false, false},
        {"GROUPBY=Hour\r\nVALUETYPE=Percentages", false, 24, {}, false, true},
        // One week is narrower than the moving average: that line has no point and no legend line.
        {"GROUPBY=Week\r\nVALUETYPE=Percentages", false, 1, {"Average"}, true, true},
        // Back from the weekdays to days, the average line returns; the moving average of the kept ten
        // periods has no point in six days.
        {"GROUPBY=Day\r\nVALUETYPE=Totals", false, 6, {"Average"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params + (c.goals ? " with goals" : ""));
        Show(c.params, c.goals);
        ASSERT_EQ(SeriesOf<QBarSeries>().size(), 1u);
        EXPECT_EQ(SeriesOf<QBarSeries>().front()->barSets().front()->count(), c.bars);
        std::vector<QString> names;
        for (const QLineSeries* line : SeriesOf<QLineSeries>())
            names.push_back(line->name());
        EXPECT_EQ(names, c.lines);
        EXPECT_EQ(Chart().chart()->legend()->isVisible(), c.legend);
        const auto values = Chart().chart()->axes(Qt::Vertical);
        // Goal lines have their own axis at the right.
        ASSERT_EQ(values.size(), c.goals ? 2 : 1) << "the axes of the previous chart are gone";
        EXPECT_EQ(static_cast<QValueAxis*>(values.front())->labelFormat().endsWith("%"), c.percentAxis);
    }
}

TEST_F(TrendChartTest, GoalLinesStandOnTheirOwnAxisAndTheOuterLabelsInsideTheChart) {
    Show("GROUPBY=Day\r\nVALUETYPE=Totals\r\nMOVINGAVERAGECOUNT=5");
    QLineSeries* goal = SeriesOf<QLineSeries>().back();
    ASSERT_EQ(goal->name(), "Order placed");
    const QList<QAbstractAxis*> goalAxes = goal->attachedAxes();
    const auto right = std::find_if(goalAxes.begin(), goalAxes.end(),
                                    [](QAbstractAxis* axis) { return axis->alignment() == Qt::AlignRight; });
    ASSERT_NE(right, goalAxes.end());
    // One session a day reached the goal: the line runs near the top of its axis, not along the foot.
    const auto* axis = static_cast<QValueAxis*>(*right);
    EXPECT_GE(goal->at(0).y(), axis->max() / 2);

    window.Frame().ShowChart(true);
    QApplication::processEvents();
    auto* periods = qobject_cast<QCategoryAxis*>(Chart().chart()->axes(Qt::Horizontal).front());
    ASSERT_NE(periods, nullptr);
    const QStringList labels = periods->categoriesLabels();
    ASSERT_FALSE(labels.isEmpty());
    QBarSeries* bars = SeriesOf<QBarSeries>().front();
    const QFontMetrics metrics(periods->labelsFont());
    for (const QString& label : {labels.front(), labels.back()}) {
        const double at = Chart()
                              .chart()
                              ->mapToScene(Chart().chart()->mapToPosition(
                                  {periods->startValue(label) < 0 ? 0 : periods->endValue(label), 0}, bars))
                              .x();
        const double half = metrics.horizontalAdvance(label) / 2.0;
        EXPECT_GE(at - half, 0) << label.toStdString();
        EXPECT_LE(at + half, Chart().chart()->size().width()) << label.toStdString();
    }
}

TEST_F(TrendChartTest, HoveringABarNamesItAndPressingItSelectsItsRow) {
    // Sorted by value, largest first: the earliest period (one session) is the last row.
    TTrendReport& report = Show("GROUPBY=Day\r\nVALUETYPE=Totals\r\nSORT=1\r\nSORTDIR=-1");
    ASSERT_EQ(report.RowCount(), 6);
    QBarSeries* bars = SeriesOf<QBarSeries>().front();
    QBarSet* set = bars->barSets().front();
    auto* hover = window.Frame().findChild<QLabel*>("SpTBXLabelItem2");
    ASSERT_NE(hover, nullptr);

    emit bars->hovered(true, 2, set);
    EXPECT_EQ(hover->text().toStdString(), "(" + DayAndDateToStr(Day(2009, 5, 3)) + ", 3)");
    emit bars->hovered(false, 2, set);
    EXPECT_TRUE(hover->text().isEmpty());

    emit bars->pressed(0, set);
    EXPECT_EQ(window.Frame().SelectedRow(), 5);
    EXPECT_EQ(report.CellText(5, 0), DayAndDateToStr(Day(2009, 5, 1)));
    emit bars->pressed(5, set);
    EXPECT_EQ(window.Frame().SelectedRow(), 0);
}

TEST_F(TrendChartTest, PressingABarActsAsPressingItsRow) {
    // Sorted by value, largest first: bar k (day k + 1) is row 5 - k.
    Show("GROUPBY=Day\r\nVALUETYPE=Totals\r\nSORT=1\r\nSORTDIR=-1");
    window.Frame().ShowChart(true);
    QApplication::processEvents();
    ASSERT_TRUE(Chart().isVisible());

    // Left and middle drill down to the row's sessions, the middle one into a new tab.
    const struct {
        Qt::MouseButton button;
        int bar;
        bool newTab;
    } cases[] = {{Qt::LeftButton, 0, false}, {Qt::MiddleButton, 3, true}};
    for (const auto& c : cases) {
        window.Opened.clear();
        window.MiddleClicked = false;
        PressBar(c.bar, c.button);
        EXPECT_EQ(window.Frame().SelectedRow(), 5 - c.bar);
        EXPECT_EQ(window.Opened, std::vector<int>{40});
        EXPECT_EQ(window.MiddleClicked, c.newTab);
        EXPECT_EQ(window.Manager->GetActiveReport()->Params.Value("BEGINDATE"),
                  Locale().FormatShortDate(Day(2009, 5, c.bar + 1)))
            << "the drill-down filters by the bar's period";
    }
    // The right button selects and opens the popup, its default item the sessions.
    window.Opened.clear();
    PressBar(4, Qt::RightButton);
    EXPECT_EQ(window.Frame().SelectedRow(), 1);
    EXPECT_EQ(PopupDefault(), "&Sessions");
    EXPECT_TRUE(window.Opened.empty());
}

TEST_F(TrendChartTest, InTheHitsTrendARightPressOnTheChartMakesTheBarsOpenHits) {
    TParamList list = List("REPORTTYPE=TrendReport\r\nREPORTINDEX=3\r\nVALUE=Hits\r\nGROUPBY=Day\r\n"
                           "VALUETYPE=Totals");
    window.Manager->ShowReport(list);
    window.Host.show();
    window.Frame().ShowChart(false);
    QApplication::processEvents();
    // The list's rows open sessions until the chart is asked for its menu.
    window.Frame().SelectRow(0);
    QMenu& popup = *window.Frame().Popup();
    popup.popup(QPoint(0, 0));
    EXPECT_EQ(PopupDefault(), "&Sessions");

    window.Frame().ShowChart(true);
    QApplication::processEvents();
    PressBar(2, Qt::RightButton);
    EXPECT_EQ(PopupDefault(), "&Hits");
    window.Opened.clear();
    PressBar(2, Qt::LeftButton);
    EXPECT_EQ(window.Opened, std::vector<int>{41});
}

TEST(TrendChartLabelsTest, TheAxisLabelsAsManyPeriodsAsFitSideBySide) {
    TestApplication();
    std::vector<TChartEntry> entries;
    for (int day = 0; day < 60; ++day)
        entries.push_back({"Day number " + std::to_string(day), 1.0 + day, day});
    TReportChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(600, 400);
    chart.show();
    chart.FillOverTime("Trend", entries, TTimeChart{"Hits  ", false, {}});
    QApplication::processEvents();
    auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).front());
    ASSERT_NE(axis, nullptr);
    const int narrow = static_cast<int>(axis->categoriesLabels().size());
    EXPECT_GT(narrow, 1);
    EXPECT_LT(narrow, 15) << "60 long labels never fit side by side in 600 pixels";
    EXPECT_EQ(axis->categoriesLabels().front(), "Day number 0");
    EXPECT_EQ(chart.Labels().size(), 60) << "every period keeps its label for the legend and the list";

    chart.resize(12000, 400);
    QApplication::processEvents();
    EXPECT_EQ(axis->categoriesLabels().size(), 60);
}

} // namespace
} // namespace qfo::test
