#include "ui/frames/ReportChart.h"

#include "ui/widgets/QtText.h"

#include <QBarSet>
#include <QChart>
#include <QFontMetrics>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

namespace qfo {
namespace {

constexpr int LabelWidth = 120;
// More legend lines than any screen is high: the lines below the chart's foot never show.
constexpr int LegendLines = 100;

QString Share(double value, double sum) {
    return sum > 0 ? QString::number(value / sum * 100, 'f', 2) + "%" : QString();
}

// The legend gives each point's share of what the chart draws.
double DrawnSum(const TChartPoints& points) {
    double sum = points.Folded;
    for (const TChartEntry& entry : points.Points)
        sum += entry.Value;
    return sum;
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
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setAnimationOptions(QChart::NoAnimation);
    connect(chart(), &QChart::plotAreaChanged, this, &TReportChart::LabelPeriods);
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
    const double sum = DrawnSum(shown_);
    const QFontMetrics metrics(font());
    QList<QPieSlice*> slices;
    const auto add = [&slices](const QString& label, double value) {
        auto* slice = new QPieSlice(label, value);
        slice->setColor(ChartColorFor(static_cast<int>(slices.size()), false));
        slice->setBorderColor(Qt::white);
        slice->setBorderWidth(2);
        slices << slice;
    };
    for (const TChartEntry& entry : shown_.Points)
        add(metrics.elidedText(ToQString(entry.Label), Qt::ElideRight, LabelWidth) + "  " +
                Share(entry.Value, sum),
            entry.Value);
    if (shown_.Folded > 0)
        add("Other  " + Share(shown_.Folded, sum), shown_.Folded);
    // One append for all: the series recomputes every slice's share and angle after each append.
    series->append(slices);
    connect(series, &QPieSeries::clicked, this, [this, series](QPieSlice* slice) {
        emit RowPressed(PointRow(static_cast<int>(series->slices().indexOf(slice))), pressed_);
    });
    connect(series, &QPieSeries::hovered, this, [this, series](QPieSlice* slice, bool entered) {
        PointHovered(static_cast<int>(series->slices().indexOf(slice)), entered);
    });
    chart()->addSeries(series);
    // The legend measures each shown line against all others, which takes minutes for a pie of every
    // domain; only the lines that can show are shown.
    const QList<QLegendMarker*> markers = chart()->legend()->markers(series);
    for (qsizetype k = LegendLines; k < markers.size(); ++k)
        markers[k]->setVisible(false);
}

void TReportChart::FillBars() {
    // One stacked set per entry, each with its value at its own place, gives every bar its colour and
    // its line in the legend.
    auto* series = new QHorizontalStackedBarSeries(chart());
    const double sum = DrawnSum(shown_);
    series->setBarWidth(0.95);
    const QFontMetrics metrics(font());
    const int count = static_cast<int>(shown_.Points.size()) + (shown_.Folded > 0 ? 1 : 0);
    for (int k = 0; k < count; ++k) {
        const bool more = k == static_cast<int>(shown_.Points.size());
        const TChartEntry* entry = more ? nullptr : &shown_.Points[static_cast<std::size_t>(k)];
        const QString label = more ? QString("More...")
                                   : metrics.elidedText(ToQString(entry->Label), Qt::ElideRight, LabelWidth) +
                                         "  " + Share(entry->Value, sum);
        auto* set = new QBarSet(label, series);
        for (int place = 0; place < count; ++place)
            // Bars run from the top: the first entry takes the highest place.
            *set << (place == count - 1 - k && entry ? entry->Value : 0.0);
        set->setColor(ChartColorFor(k, false));
        set->setBorderColor(ChartColorFor(k, false).darker(120));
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
