#include "ui/widgets/ChartPicture.h"

#include "reports/ReportRows.h"
#include "ui/frames/ReportChart.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QPainter>

namespace qfo {
namespace {

// A report's chart on white paper, black legend and frame, blue title.
class TPaperChart {
public:
    TPaperChart() {
        // The paper's colours first: the chart outlines its points in them.
        QChart* drawn = chart_.chart();
        drawn->setBackgroundBrush(Qt::white);
        drawn->setBackgroundPen(QPen(Qt::black));
        drawn->setTitleBrush(Qt::blue);
        drawn->legend()->setColor(Qt::white);
        drawn->legend()->setLabelColor(Qt::black);
    }
    bool Fill(const TReportRows& report, const std::string& caption) {
        return chart_.FillFrom(report, ToQString(caption));
    }
    double LegendTextHeight() const { return QFontMetricsF(chart_.chart()->legend()->font()).height(); }
    // The chart's scene alone, laid out at the size, without the view around it: a view would first have to
    // be shown.
    void Paint(QPainter& painter, const QRectF& target, QSizeF size) {
        chart_.chart()->setGeometry(QRectF(QPointF(0, 0), size));
        QApplication::sendPostedEvents();
        chart_.scene()->render(&painter, target, QRectF(QPointF(0, 0), size));
    }

private:
    TReportChart chart_;
};

// The frame around a picture: silver at the top and left, black at the right and bottom.
void PaintFrame(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(Qt::black);
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.bottomRight());
}

} // namespace

QImage ChartPicture(const TReportRows& report, const std::string& caption, QSize size) {
    TPaperChart chart;
    if (!chart.Fill(report, caption))
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart.Paint(painter, QRectF(image.rect()), size);
    PaintFrame(painter, image.rect());
    return image;
}

bool PaintChartPicture(QPainter& painter, const QRect& target, const TReportRows& report,
                       const std::string& caption, double legendTextHeight) {
    TPaperChart chart;
    if (!chart.Fill(report, caption) || legendTextHeight <= 0)
        return false;
    const double scale = legendTextHeight / chart.LegendTextHeight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    chart.Paint(painter, QRectF(target), QSizeF(target.size()) / scale);
    // The frame in whole pixels of the picture's layout, drawn as wide on the target.
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    PaintFrame(painter, QRect(QPoint(0, 0), (QSizeF(target.size()) / scale).toSize() - QSize(1, 1)));
    painter.restore();
    return true;
}

bool WriteChartPicture(const TReportRows& report, const std::string& caption, const std::string& fileName) {
    const QImage image = ChartPicture(report, caption);
    return !image.isNull() && image.save(ToQString(fileName), "PNG");
}

} // namespace qfo
