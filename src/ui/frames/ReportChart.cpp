#include "ui/frames/ReportChart.h"

#include "model/NumberFormat.h"
#include "ui/widgets/QtText.h"

#include <QBarSet>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>
#include <numbers>

namespace qfo {
namespace {

constexpr int LabelWidth = 120;
// A legend line is its marker or its text, whichever is higher, and the spacing of the legend's layout.
constexpr double LegendMarkerHeight = 12;
constexpr double LegendLineSpacing = 9;

// A point's share of the report's total, the figure of the list's "%" column; none without a total.
QString Share(double value, std::int64_t total) {
    return total > 0 ? "  " + ToQString(PercentToStr(value, static_cast<double>(total), 2)) : QString();
}

// The white border of a slice, as wide as leaves the slice's rim at least two thirds of its fill: two
// pixels on a wide slice, thinner on a narrow one, none on a slice only a few pixels wide at the rim.
QPen SliceBorder(double rim, const QColor& color) {
    const double width = std::min(2.0, rim / 3);
    return width < 0.5 ? QPen(Qt::NoPen) : QPen(color, width);
}

} // namespace

QColor ChartColorFor(int index, bool alternate) {
    if (alternate)
        index = index > 5 ? (index % 6) * 2 + 1 : index * 2;
    const QColor base(138, 85, 226);
    // Twenty steps of a 240-step hue circle are 30 degrees.
    return QColor::fromHsl((base.hslHue() + index * 30) % 360, base.hslSaturation(), base.lightness());
}

TReportChart::TReportChart(QWidget* parent)
    : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    margins_ = chart()->margins();
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setAnimationOptions(QChart::NoAnimation);
    connect(chart(), &QChart::plotAreaChanged, this, &TReportChart::LabelPeriods);
    connect(chart(), &QChart::plotAreaChanged, this, &TReportChart::FitPie);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { FitLegend(bars_); });
}

void TReportChart::Clear(const QString& title) {
    chart()->removeAllSeries();
    for (QAbstractAxis* axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }
    chart()->setTitle(title);
    chart()->legend()->setVisible(true);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(margins_);
    periodLabels_.clear();
    labelStep_ = 0;
}

void TReportChart::Fill(const QString& title, std::vector<TChartEntry> entries, std::int64_t total,
                        int otherPercent) {
    shown_ = FoldChartEntries(std::move(entries), kind_, otherPercent, total);
    total_ = total;
    Clear(title);
    if (kind_ == TChartKind::Pie)
        FillPie();
    else
        FillBars();
    emit HoverText({});
}

bool TReportChart::FillFrom(const TReportRows& report, const QString& title) {
    std::vector<TChartEntry> entries = report.ChartEntries();
    if (entries.empty())
        return false;
    if (const std::optional<TTimeChart> time = report.TimeChart()) {
        FillOverTime(title, std::move(entries), *time);
        return true;
    }
    const std::int64_t total = report.ChartTotal();
    SetKind(total > 0 ? TChartKind::Pie : TChartKind::Bar);
    Fill(title, std::move(entries), total, 0);
    return true;
}

void TReportChart::FillPie() {
    auto* series = new QPieSeries(chart());
    const QFontMetrics metrics(font());
    QList<QPieSlice*> slices;
    const auto add = [&slices](const QString& label, double value) {
        auto* slice = new QPieSlice(label, value);
        slice->setColor(ChartColorFor(static_cast<int>(slices.size()), false));
        slices << slice;
    };
    for (const TChartEntry& entry : shown_.Points)
        add(metrics.elidedText(ToQString(entry.Label), Qt::ElideRight, LabelWidth) +
                Share(entry.Value, total_),
            entry.Value);
    if (shown_.Folded > 0)
        add("Other" + Share(shown_.Folded, total_), shown_.Folded);
    // One append for all: the series recomputes every slice's share and angle after each append.
    series->append(slices);
    connect(series, &QPieSeries::clicked, this, [this, series](QPieSlice* slice) {
        emit RowPressed(PointRow(static_cast<int>(series->slices().indexOf(slice))), pressed_);
    });
    connect(series, &QPieSeries::hovered, this, [this, series](QPieSlice* slice, bool entered) {
        PointHovered(static_cast<int>(series->slices().indexOf(slice)), entered);
    });
    chart()->addSeries(series);
    pie_ = series;
    FitPie();
}

void TReportChart::FitPie() {
    if (!pie_)
        return;
    const QRectF plot = chart()->plotArea();
    const double radius = std::min(plot.width(), plot.height()) * pie_->pieSize() / 2;
    const QList<QPieSlice*> slices = pie_->slices();
    for (QPieSlice* slice : slices)
        slice->setPen(SliceBorder(radius * 2 * std::numbers::pi * slice->percentage(), SliceBorderColor()));

    FitLegend(pie_);
}

void TReportChart::FitLegend(QAbstractSeries* series) {
    // The legend lines that fit the chart's height, the last of them for the folded point when one is
    // folded; the legend measures each shown line against all others, so the lines that cannot show are
    // hidden.
    if (!series)
        return;
    const QList<QLegendMarker*> markers = chart()->legend()->markers(series);
    const QFontMetricsF metrics(chart()->legend()->font());
    const double lineHeight = std::max(metrics.height(), LegendMarkerHeight) + LegendLineSpacing;
    const double room = chart()->legend()->geometry().height() > 0 ? chart()->legend()->geometry().height()
                                                                   : chart()->size().height();
    const auto fit = std::max<qsizetype>(1, static_cast<qsizetype>(room / lineHeight));
    const bool other = shown_.Folded > 0;
    bool changed = false;
    for (qsizetype k = 0; k < markers.size(); ++k) {
        const bool shows = k < fit - (other ? 1 : 0) || (other && k == markers.size() - 1);
        if (markers[k]->isVisible() != shows) {
            markers[k]->setVisible(shows);
            changed = true;
        }
    }
    // The legend places its lines anew only when its size changes: a folded point's line kept after
    // hidden ones would stay at its old place, far below the view.
    if (changed && chart()->legend()->layout())
        chart()->legend()->layout()->invalidate();
}

void TReportChart::FillBars() {
    // One stacked set per entry, each with its value at its own place, gives every bar its colour and
    // its line in the legend.
    auto* series = new QHorizontalStackedBarSeries(chart());
    series->setBarWidth(0.95);
    const QFontMetrics metrics(font());
    const int count = static_cast<int>(shown_.Points.size()) + (shown_.Folded > 0 ? 1 : 0);
    for (int k = 0; k < count; ++k) {
        const bool more = k == static_cast<int>(shown_.Points.size());
        const TChartEntry* entry = more ? nullptr : &shown_.Points[static_cast<std::size_t>(k)];
        const QString label = more ? QString("More...")
                                   : metrics.elidedText(ToQString(entry->Label), Qt::ElideRight, LabelWidth) +
                                         Share(entry->Value, total_);
        auto* set = new QBarSet(label, series);
        for (int place = 0; place < count; ++place)
            // Bars run from the top: the first entry takes the highest place.
            *set << (place == count - 1 - k && entry ? entry->Value : 0.0);
        set->setColor(ChartColorFor(k, false));
        series->append(set);
    }
    connect(series, &QHorizontalStackedBarSeries::clicked, this, [this, series](int, QBarSet* set) {
        emit RowPressed(PointRow(static_cast<int>(series->barSets().indexOf(set))), pressed_);
    });
    connect(series, &QHorizontalStackedBarSeries::hovered, this,
            [this, series](bool entered, int, QBarSet* set) {
                PointHovered(static_cast<int>(series->barSets().indexOf(set)), entered);
            });
    chart()->addSeries(series);
    bars_ = series;
    FitLegend(series);
    // Bars are outlined in the legend's text colour, set once the chart's own style has dressed them.
    for (QBarSet* set : series->barSets())
        set->setBorderColor(chart()->legend()->labelColor());
}

QColor TReportChart::SliceBorderColor() const {
    // The slices part in the chart's own colour: white paper, or the panel of the style.
    return chart()->backgroundBrush().style() == Qt::NoBrush ? QColor(Qt::white)
                                                             : chart()->backgroundBrush().color();
}

int TReportChart::PointRow(int point) const {
    if (point < 0)
        return -1;
    if (point < static_cast<int>(shown_.Points.size()))
        return shown_.Points[static_cast<std::size_t>(point)].Row;
    return shown_.FoldedRow;
}

void TReportChart::PointHovered(int point, bool entered) {
    if (!entered || point < 0 || point >= static_cast<int>(shown_.Points.size())) {
        emit HoverText({});
        return;
    }
    const TChartEntry& entry = shown_.Points[static_cast<std::size_t>(point)];
    const QString label =
        QFontMetrics(font()).elidedText(ToQString(entry.Label), Qt::ElideRight, width() * 2 / 3);
    emit HoverText(label + " ( " + QString::number(entry.Value, 'f', 0) + " | " +
                   (total_ > 0 ? QString::number(entry.Value / static_cast<double>(total_) * 100, 'f', 2)
                               : QString("0.00")) +
                   "% )");
}

QStringList TReportChart::Labels() const {
    if (periodAxis_)
        return periodLabels_;
    QStringList labels;
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* pie = qobject_cast<QPieSeries*>(series))
            for (QPieSlice* slice : pie->slices())
                labels << slice->label();
        if (auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                labels << set->label();
    }
    return labels;
}

QImage TReportChart::Image() {
    return grab().toImage();
}

void TReportChart::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button();
    if (event->button() != Qt::MiddleButton) {
        QChartView::mousePressEvent(event);
        return;
    }
    // The points answer the left and right buttons only: a middle press reaches them as a left one.
    QMouseEvent left(event->type(), event->position(), event->globalPosition(), Qt::LeftButton,
                     Qt::LeftButton, event->modifiers());
    QChartView::mousePressEvent(&left);
}

} // namespace qfo
