#pragma once

#include "reports/ChartPoints.h"
#include "reports/ReportRows.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QColor>
#include <QImage>
#include <QPieSeries>
#include <QPointer>

class QLabel;

namespace qfo {

// The colour of chart point index: the base violet turned by 20 steps of hue per index. With alternate,
// the trend's second line of colours interleaves with the first.
QColor ChartColorFor(int index, bool alternate);

// A report's chart: a pie, or horizontal bars, of the report's chart entries with the small ones folded,
// one colour per entry, a legend with the entries' shares at the right, no axes; or, for a measure over
// time, upright bars of every entry under the report's lines, with axes and the legend below. No zoom.
class TReportChart final : public QChartView {
    Q_OBJECT
public:
    explicit TReportChart(QWidget* parent = nullptr);

    void SetKind(TChartKind kind) { kind_ = kind; }
    TChartKind Kind() const { return kind_; }
    // Draws the entries under the title; total is the amount shares refer to.
    void Fill(const QString& title, std::vector<TChartEntry> entries, std::int64_t total, int otherPercent);
    // Draws the entries over time, one bar each, under the lines.
    void FillOverTime(const QString& title, std::vector<TChartEntry> entries, const TTimeChart& time);
    // Draws a report's chart entries: over time when the report has a time chart, else a pie of shares, or
    // bars for a report without a total. False, with nothing drawn, when the report has no entries.
    bool FillFrom(const TReportRows& report, const QString& title);
    const TChartPoints& Shown() const { return shown_; }
    QImage Image();
    // The points' labels as the legend shows them, in order.
    QStringList Labels() const;

signals:
    // A point was pressed: the list row it stands for (the first folded entry's for the folded point), and
    // the button.
    void RowPressed(int row, Qt::MouseButton button);
    // The hover text of the point under the pointer; empty when none.
    void HoverText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Clear(const QString& title);
    void FillPie();
    void FillBars();
    // Fits the pie to the plot: slice borders to the slices' widths, legend lines to the chart's height.
    void FitPie();
    // Shows the legend lines of the series that fit the chart's height, keeping the folded point's line.
    void FitLegend(QAbstractSeries* series);
    QColor SliceBorderColor() const;
    void PointHovered(int point, bool entered);
    // Labels every so many periods, as many as fit side by side under the bars.
    void LabelPeriods();
    int PointRow(int point) const;

    TChartKind kind_ = TChartKind::Pie;
    TChartPoints shown_;
    std::int64_t total_ = 0;
    // The chart's own margins, which a time chart widens for its outer labels.
    QMargins margins_;
    QPointer<QPieSeries> pie_;
    QPointer<QAbstractSeries> bars_;
    QPointer<QCategoryAxis> periodAxis_;
    QStringList periodLabels_;
    int labelStep_ = 0;
    // The button of the press that the points are answering.
    Qt::MouseButton pressed_ = Qt::LeftButton;
};

} // namespace qfo
