#pragma once

#include <QImage>
#include <string>

namespace qfo {

class TReportRows;

// A report's chart as a printed or exported picture: white background, black legend and frame, blue title,
// drawn off screen at the given size with a silver-and-black border. A null image when the report has no
// chart points.
QImage ChartPicture(const TReportRows& report, const std::string& caption, QSize size = {640, 480});

// Saves the picture as a PNG file; false when the report has no chart or the file cannot be written.
bool WriteChartPicture(const TReportRows& report, const std::string& caption, const std::string& fileName);

} // namespace qfo
