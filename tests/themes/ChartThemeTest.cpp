/*
 * Checks that a report chart takes its legend font, label colour and border pens from the style a
 * theme update applies to its panel, for two themes and both chart kinds. Each case fills the
 * chart, applies the theme, checks, then shows the panel and fills the chart again before the same
 * check, so a refill must keep the styled pens.
 */
#include "themes/ThemeColors.h"
#include "themes/ThemeUpdate.h"
#include "ui/TestApplication.h"
#include "ui/frames/ReportChart.h"

#include <QBarSet>
#include <QChart>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// A report chart on a panel, filled before and again after the style reaches it: the pens of its slices and
// bars follow the style both times.
TEST(ChartThemeTest, SlicesBarsAndLegendTakeTheStyleAndKeepItWhenRefilled) {
    TestApplication();
    const struct {
        const char* theme;
        TChartKind kind;
    } cases[] = {
        {"Modern Dark", TChartKind::Pie},
        {"Modern Dark", TChartKind::Bar},
        {"Modern Light", TChartKind::Pie},
        {"Modern Light", TChartKind::Bar},
    };
    // The three values add up to 100, the total passed to Fill below.
    const std::vector<TChartEntry> entries = {{"first", 60, 0}, {"second", 30, 1}, {"third", 10, 2}};
    for (const auto& c : cases) {
        // Labels any failure with the theme and the chart kind of the case.
        SCOPED_TRACE(std::string(c.theme) + (c.kind == TChartKind::Pie ? " pie" : " bars"));
        QWidget panel;
        auto* chart = new TReportChart(&panel);
        chart->resize(640, 480);
        chart->SetKind(c.kind);
        chart->Fill("Shares", entries, 100, 0);
        // The update is given the panel, and the chart is reached as its child.
        TThemeUpdate update(&panel);
        update.SetTheme(c.theme);
        update.ApplyTheme(&panel);
        const TStyleValues& values = update.Values();
        // Colours are compared through rgb(), so only red, green and blue count, not alpha.
        const auto check = [&] {
            EXPECT_EQ(chart->chart()->legend()->font().family(), values.FontName);
            EXPECT_EQ(chart->chart()->legend()->labelColor().rgb(), ToQColor(values.TextColor).rgb());
            for (QAbstractSeries* series : chart->chart()->series()) {
                if (auto* pie = qobject_cast<QPieSeries*>(series)) {
                    // Pie slices are bordered in the panel colour, while bar sets below take the
                    // text colour.
                    for (QPieSlice* slice : pie->slices())
                        EXPECT_EQ(slice->borderColor().rgb(), ToQColor(values.PanelColor).rgb());
                }
                if (auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(series)) {
                    for (QBarSet* set : bars->barSets())
                        EXPECT_EQ(set->borderColor().rgb(), ToQColor(values.TextColor).rgb());
                }
            }
        };
        check();
        panel.show();
        // The second Fill rebuilds the series after the style is applied, and processEvents lets
        // queued updates run before checking again.
        chart->Fill("Shares", entries, 100, 0);
        QApplication::processEvents();
        check();
    }
}

} // namespace
} // namespace qfo::test
