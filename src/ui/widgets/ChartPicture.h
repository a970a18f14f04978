#pragma once

#include <QImage>
#include <string>

class QPainter;

namespace qfo {

class TReportRows;

// A report's chart as a printed or exported picture: white background, black legend and frame, blue title,
// drawn off screen at the given size with a silver-and-black border. A null image when the report has no
// chart points.
QImage ChartPicture(const TReportRows& report, const std::string& caption, QSize size = {640, 480});

// Paints the picture into the target, laid out so that its legend's text is legendTextHeight high there (in
// the painter's units): a printed chart's legend as large as the printed list's text. False, with nothing
// painted, when the report has no chart points.
bool PaintChartPicture(QPainter& painter, const QRect& target, const TReportRows& report,
                       const std::string& caption, double legendTextHeight);

// Saves the picture as a PNG file; false when the report has no chart or the file cannot be written.
bool WriteChartPicture(const TReportRows& report, const std::string& caption, const std::string& fileName);

} // namespace qfo
