#include "ui/widgets/ChartPicture.h"

#include "reports/ReportRows.h"
#include "ui/frames/ReportChart.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QChart>
#include <QLegend>
#include <QPainter>

namespace qfo {

QImage ChartPicture(const TReportRows& report, const std::string& caption, QSize size) {
    TReportChart chart;
    if (!chart.FillFrom(report, ToQString(caption)))
        return {};
    QChart* drawn = chart.chart();
    drawn->setBackgroundBrush(Qt::white);
    drawn->setBackgroundPen(QPen(Qt::black));
    drawn->setTitleBrush(Qt::blue);
    drawn->legend()->setColor(Qt::white);
    drawn->legend()->setLabelColor(Qt::black);
    // The chart's scene alone, without the view around it: a view would first have to be shown.
    drawn->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QApplication::sendPostedEvents();

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart.scene()->render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(Qt::black);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
    return image;
}

bool WriteChartPicture(const TReportRows& report, const std::string& caption, const std::string& fileName) {
    const QImage image = ChartPicture(report, caption);
    return !image.isNull() && image.save(ToQString(fileName), "PNG");
}

} // namespace qfo
