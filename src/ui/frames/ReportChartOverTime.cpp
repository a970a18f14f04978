#include "model/NumberFormat.h"
#include "ui/frames/ReportChart.h"
#include "ui/widgets/QtText.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QLinearGradient>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace qfo {
namespace {

QColor LineColor(const TChartLine& line) {
    switch (line.Kind) {
    case TChartLineKind::Average:
        return {255, 0, 128};
    case TChartLineKind::MovingAverage:
        return {128, 128, 255};
    case TChartLineKind::Goal:
        break;
    }
    return ChartColorFor(line.Goal + 3, true);
}

QBarSet* Bars(const QString& title, QObject* parent) {
    auto* set = new QBarSet(title, parent);
    const QColor color(128, 128, 192);
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, color.lighter(135));
    gradient.setColorAt(1, color);
    set->setBrush(gradient);
    set->setColor(color);
    set->setBorderColor(color.darker(130));
    return set;
}

void ScaleValues(QValueAxis& axis, double top, bool percentages) {
    axis.setRange(0, top > 0 ? top * 1.05 : 1);
    axis.applyNiceNumbers();
    axis.setLabelFormat(QString(top >= 100 ? "%.0f" : "%.2f") + (percentages ? " %%" : ""));
}

} // namespace

void TReportChart::FillOverTime(const QString& title, std::vector<TChartEntry> entries,
                                const TTimeChart& time) {
    kind_ = TChartKind::Bar;
    shown_ = {std::move(entries), 0, -1};
    total_ = 0;
    Clear(title);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->legend()->setVisible(!time.Lines.empty());

    auto* bars = new QBarSeries(chart());
    bars->setBarWidth(0.85);
    QBarSet* set = Bars(ToQString(time.BarTitle), bars);
    double top = 0;
    for (const TChartEntry& entry : shown_.Points) {
        *set << entry.Value;
        periodLabels_ << ToQString(entry.Label);
        top = std::max(top, entry.Value);
    }
    bars->append(set);
    chart()->addSeries(bars);

    // Bar k stands at k on the period axis; the labels come once the plot's width is known.
    periodAxis_ = new QCategoryAxis(chart());
    periodAxis_->setRange(-0.5, static_cast<double>(shown_.Points.size()) - 0.5);
    periodAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    periodAxis_->setGridLineVisible(false);
    auto* values = new QValueAxis(chart());
    chart()->addAxis(periodAxis_, Qt::AlignBottom);
    chart()->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(periodAxis_);
    bars->attachAxis(values);

    // Goal lines count sessions that reached a goal, or their share of a period's sessions: they take
    // their own axis at the right, or they would lie flat along the foot of the bars.
    QValueAxis* goals = nullptr;
    double goalTop = 0;
    for (const TChartLine& line : time.Lines) {
        // A line without points, such as a moving average wider than the periods, is not drawn and has
        // no legend line.
        if (std::none_of(line.Values.begin(), line.Values.end(),
                         [](const std::optional<double>& value) { return value.has_value(); }))
            continue;
        auto* drawn = new QLineSeries(chart());
        drawn->setName(ToQString(line.Title));
        drawn->setPen(QPen(LineColor(line), 3));
        double& lineTop = line.Kind == TChartLineKind::Goal ? goalTop : top;
        for (std::size_t bar = 0; bar < line.Values.size(); ++bar)
            if (line.Values[bar]) {
                drawn->append(static_cast<double>(bar), *line.Values[bar]);
                lineTop = std::max(lineTop, *line.Values[bar]);
            }
        chart()->addSeries(drawn);
        drawn->attachAxis(periodAxis_);
        if (line.Kind == TChartLineKind::Goal) {
            if (!goals) {
                goals = new QValueAxis(chart());
                chart()->addAxis(goals, Qt::AlignRight);
            }
            drawn->attachAxis(goals);
        } else {
            drawn->attachAxis(values);
        }
    }
    ScaleValues(*values, top, time.Percentages);
    if (goals)
        ScaleValues(*goals, goalTop, time.Percentages);
    LabelPeriods();

    connect(bars, &QBarSeries::pressed, this,
            [this](int index, QBarSet*) { emit RowPressed(PointRow(index), pressed_); });
    connect(bars, &QBarSeries::hovered, this, [this](bool entered, int index, QBarSet*) {
        if (!entered || index < 0 || index >= static_cast<int>(shown_.Points.size())) {
            emit HoverText({});
            return;
        }
        const TChartEntry& entry = shown_.Points[static_cast<std::size_t>(index)];
        emit HoverText("(" + ToQString(entry.Label) + ", " + ToQString(FormatGrouped(entry.Value)) + ")");
    });
    emit HoverText({});
}

void TReportChart::LabelPeriods() {
    if (!periodAxis_ || periodLabels_.isEmpty())
        return;
    const QFontMetrics metrics(periodAxis_->labelsFont());
    int widest = 0;
    for (const QString& label : periodLabels_)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The first and the last label stand centred on the outer bars: half of each lies beside the plot.
    const int beside = widest / 2 + metrics.averageCharWidth();
    const QMargins margins = chart()->margins();
    if (margins.left() != beside || margins.right() != beside)
        chart()->setMargins({beside, margins.top(), beside, margins.bottom()});
    const double plotWidth = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width();
    const double barWidth = std::max(1.0, plotWidth / periodLabels_.size());
    // Room for the widest label and a gap, as the axis needs it not to shorten the labels.
    const double room = widest * 1.25 + metrics.averageCharWidth() * 2;
    const int step = std::max(1, static_cast<int>(std::ceil(room / barWidth)));
    if (step == labelStep_)
        return;
    labelStep_ = step;
    for (const QString& label : periodAxis_->categoriesLabels())
        periodAxis_->remove(label);
    for (int bar = 0; bar < periodLabels_.size(); bar += step)
        periodAxis_->append(periodLabels_[bar], bar);
}

} // namespace qfo
