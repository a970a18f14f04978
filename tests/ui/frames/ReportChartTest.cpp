#include "ui/frames/ReportChart.h"

#include "reports/FileReport.h"
#include "reports/TableReportFixture.h"
#include "support/LocaleScope.h"
#include "ui/TestApplication.h"

#include <QChart>
#include <QGraphicsItemGroup>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <cmath>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Sessions over the files of the file report: each session has its own page, and the first ones share the
// logo picture, so the counts add up to more than the sessions.
class TFileSessions final : public TableReportFixture {
public:
    TFileSessions(int count, int withLogo) {
        for (int s = 0; s < count; ++s) {
            const std::string page = "/page" + std::to_string(s) + ".htm";
            if (s < withLogo)
                Session({{0, page}, {1, "/images/logo.gif"}}, Client("10.0.0." + std::to_string(s % 250)),
                        40000 + s);
            else
                Session({{0, page}}, Client("10.0.0." + std::to_string(s % 250)), 40000 + s);
        }
        FinishSessions();
    }
    std::unique_ptr<TFileReport> Report() { return Compute<TFileReport>("VALUE=All files"); }
    void TestBody() override {}
};

class ReportChartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    QPieSeries* Pie() { return qobject_cast<QPieSeries*>(chart.chart()->series().value(0)); }

    TLocaleScope locale;
    TReportChart chart;
};

TEST_F(ReportChartTest, SlicesFoldAndShowTheSharesOfTheList) {
    const struct {
        int sessions;
        int withLogo;
        int otherPercent;
        int slices;        // "Other" included
        const char* other; // its legend text; none when nothing folds
    } cases[] = {
        {1, 0, 0, 1, nullptr},
        {4, 3, 0, 3, "Other  75.00%"},   // the logo's 75 % and the first page's cross 100 %
        {4, 0, 0, 4, nullptr},           // every page a quarter
        {4, 0, 30, 4, nullptr},          // the one remaining entry keeps its slice
        {10, 0, 50, 6, "Other  50.00%"}, // five tenths reach 50 %
        {300, 0, 10, 271, "Other  10.00%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sessions) + " sessions, " + std::to_string(c.otherPercent) + " %");
        TFileSessions files(c.sessions, c.withLogo);
        const auto report = files.Report();
        chart.resize(640, 480);
        chart.show();
        chart.SetKind(TChartKind::Pie);
        chart.Fill("Files", report->ChartEntries(), report->ChartTotal(), c.otherPercent);
        QApplication::processEvents();

        ASSERT_NE(Pie(), nullptr);
        const QList<QPieSlice*> slices = Pie()->slices();
        ASSERT_EQ(slices.size(), c.slices);
        const QStringList captions = [&] {
            QStringList all;
            for (int column = 0; column < report->ColumnCount(); ++column)
                all << QString::fromStdString(report->ColumnCaption(column));
            return all;
        }();
        const int share = static_cast<int>(captions.indexOf("%"));
        ASSERT_GT(share, 0);
        const std::vector<TChartEntry>& points = chart.Shown().Points;
        ASSERT_EQ(points.size(), static_cast<std::size_t>(c.slices) - (c.other ? 1 : 0));
        for (std::size_t k = 0; k < points.size(); ++k)
            EXPECT_EQ(slices[static_cast<qsizetype>(k)]->label().toStdString(),
                      report->CellText(points[k].Row, 0) + "  " + report->CellText(points[k].Row, share));
        if (c.other) {
            EXPECT_EQ(slices.last()->label().toStdString(), c.other);
        }

        // The legend keeps the folded slice's line, however many lines do not fit.
        const QList<QLegendMarker*> markers = chart.chart()->legend()->markers(Pie());
        EXPECT_TRUE(markers.last()->isVisible());
        EXPECT_TRUE(markers.first()->isVisible());
    }
}

TEST_F(ReportChartTest, ThinSlicesKeepTheirColourUnderTheirBorders) {
    // Hundreds of equal slices, each about two pixels wide at the rim.
    const struct { int entries; } cases[] = {{3}, {400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<TChartEntry> entries;
        for (int k = 0; k < c.entries; ++k)
            entries.push_back({"host" + std::to_string(k), 1, k});
        chart.resize(640, 480);
        chart.show();
        chart.SetKind(TChartKind::Pie);
        chart.Fill("Domains", entries, c.entries, 0);
        QApplication::processEvents();

        const QImage image = chart.grab().toImage();
        const QRectF plot = chart.chart()->plotArea();
        const QPointF centre = chart.mapFromScene(chart.chart()->mapToScene(plot.center()));
        const double radius = std::min(plot.width(), plot.height()) * Pie()->pieSize() / 2;
        int white = 0;
        constexpr int Samples = 720;
        for (int k = 0; k < Samples; ++k) {
            // Between the centre and the rim, where slices are narrowest but for the middle.
            const double angle = k * 2 * 3.14159265358979 / Samples;
            const QPoint at(static_cast<int>(centre.x() + std::cos(angle) * radius * 0.8),
                            static_cast<int>(centre.y() + std::sin(angle) * radius * 0.8));
            const QColor colour = image.pixelColor(at * image.devicePixelRatio());
            white += colour.lightness() > 230 ? 1 : 0;
        }
        EXPECT_LT(white, Samples / 10) << "white pixels on the circle: " << white;
    }
}

// Every item of the legend that shows, in the chart's scene.
std::vector<QRectF> ShownLegendItems(const QLegend& legend) {
    std::vector<QRectF> shown;
    std::vector<const QGraphicsItem*> items{&legend};
    while (!items.empty()) {
        const QGraphicsItem* item = items.back();
        items.pop_back();
        for (const QGraphicsItem* child : item->childItems())
            if (child->isVisible()) {
                items.push_back(child);
                // A group draws nothing of its own; its items are measured one by one.
                if (!child->boundingRect().isEmpty() && child->type() != QGraphicsItemGroup::Type)
                    shown.push_back(child->sceneBoundingRect());
            }
    }
    return shown;
}

TEST_F(ReportChartTest, BadInputDrawsABoundedChartInsideTheView) {
    const QString longLatin = QString("/very/long/path").repeated(125); // 2,000 characters
    const QString longHebrew = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d ").repeated(400);
    const QString arabic = QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 ").repeated(3);
    const struct {
        const char* name;
        int entries;
        double value;  // of every entry
        QString label; // of every entry, numbered
        int maxPoints; // pie slices or bars drawn, the folded one included
    } cases[] = {
        {"one row", 1, 7, "/index.htm", 1},
        {"all zero", 5, 0, "/zero.htm", 0},
        {"100,000 rows", 100000, 1, "/page", static_cast<int>(MaxPieSlices) + 1},
        {"2,000 characters", 40, 3, longLatin, static_cast<int>(MaxPieSlices) + 1},
        {"right to left", 40, 3, longHebrew, static_cast<int>(MaxPieSlices) + 1},
        {"short right to left", 3, 2, arabic, 3},
    };
    chart.resize(640, 480);
    chart.show();
    for (const auto& c : cases)
        for (const TChartKind kind : {TChartKind::Pie, TChartKind::Bar}) {
            SCOPED_TRACE(std::string(c.name) + (kind == TChartKind::Pie ? " pie" : " bars"));
            std::vector<TChartEntry> entries;
            for (int k = 0; k < c.entries; ++k)
                entries.push_back({(c.label + QString::number(k)).toStdString(), c.value, k});
            const auto total = static_cast<std::int64_t>(c.value * c.entries);
            chart.SetKind(kind);
            chart.Fill("Files", std::move(entries), kind == TChartKind::Pie ? total : 0, 0);
            QApplication::processEvents();

            // Entries of no value draw nothing: the chart stays empty, with no point to press.
            const QStringList labels = chart.Labels();
            EXPECT_LE(labels.size(), kind == TChartKind::Pie ? c.maxPoints : std::min(c.maxPoints, 30));
            if (c.value <= 0) {
                EXPECT_TRUE(labels.isEmpty());
            } else {
                EXPECT_FALSE(labels.isEmpty());
            }
            if (kind == TChartKind::Bar && c.entries > 30) {
                EXPECT_EQ(labels.size(), 30);
                EXPECT_EQ(labels.last(), "More...");
            }
            // Long labels are cut short, so the legend leaves room for the plot and stays in the view.
            const QFontMetrics metrics(chart.font());
            for (const QString& label : labels)
                EXPECT_LE(metrics.horizontalAdvance(label), 200) << label.left(40).toStdString();
            const QRectF view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
            for (const QRectF& item : ShownLegendItems(*chart.chart()->legend()))
                EXPECT_TRUE(view.contains(item))
                    << item.x() << "," << item.y() << " " << item.width() << "x" << item.height();
            if (!labels.isEmpty()) {
                EXPECT_GT(chart.chart()->plotArea().width(), 100);
            }
        }
}

} // namespace
} // namespace qfo::test
