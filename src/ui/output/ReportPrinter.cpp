/*
 * Prints one report. PrintReport opens a painter on the printer and hands it to a page writer that
 * draws the chart, then the table. The writer gives each page a header and footer and breaks pages
 * when the next row would pass the footer. It keeps a vertical cursor, the footer's top, and the
 * column edges that the heading and cells share. Column widths are fitted in two steps:
 * FitColumnWidths narrows the widest columns, then ShareColumnWidths divides whatever is still too
 * wide.
 */
#include "ui/output/ReportPrinter.h"

#include "reports/OverviewReport.h"
#include "reports/ReportRows.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/QtText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace qfo {

namespace {

// Draws one report onto pages, breaking pages and repeating the heading as rows run past the footer.
class TPageWriter {
public:
    TPageWriter(QPrinter& printer, QPainter& painter, const TPrintJob& job)
        : printer_(printer)
        , painter_(painter)
        , job_(job) {
        // The page is the printable area moved to the origin, in device pixels; every length below
        // is in those pixels.
        page_ = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        margin_ = Mm(20);
        StartPage();
    }

    int Mm(double millimetres) const {
        // Millimetres to device pixels at the printer's resolution: 20 mm at 600 dpi is 600 * 20 /
        // 25.4 = 472.4, rounded to 472.
        return static_cast<int>(std::lround(printer_.resolution() * millimetres / 25.4));
    }

    void NewPage() {
        printer_.newPage();
        ++pageNumber_;
        StartPage();
    }

    // The report's chart, when it has points, its legend's text as large as the table's.
    void DrawChart(const TReportRows& report, const std::string& caption) {
        if (!report.HasChartEntries())
            return;
        const bool landscape = page_.width() > page_.height();
        int width = 0;
        int height = 0;
        // Landscape takes half the page height and a width of height / 0.7. Portrait takes 70% of
        // the page width and a height 70% of that, so a page 4800 pixels wide gives a chart 3360
        // by 2352.
        if (landscape) {
            height = page_.height() / 2;
            width = static_cast<int>(std::lround(height / 0.7));
        } else {
            width = static_cast<int>(std::lround(0.7 * page_.width()));
            height = static_cast<int>(std::lround(0.7 * width));
        }
        // A chart that does not fit below the cursor starts a new page; the cursor moves down only
        // when a chart was actually painted.
        if (y_ + height > bottom_)
            NewPage();
        const QRect area((page_.width() - width) / 2, y_, width, height);
        if (PaintChartPicture(painter_, area, report, caption,
                              QFontMetricsF(BodyFont(false), &printer_).height()))
            y_ += height + Mm(5);
    }

    void DrawTable(const TReportRows& report) {
        painter_.setFont(BodyFont(false));
        const int columns = report.ColumnCount();
        // At most MaxRows rows are measured and printed.
        const int rows = std::min(report.RowCount(), job_.MaxRows);
        std::vector<int> widths(static_cast<std::size_t>(columns), 0);
        std::vector<int> captions(static_cast<std::size_t>(columns), 0);
        const QFontMetrics bold(BodyFont(true), &printer_);
        const QFontMetrics normal(BodyFont(false), &printer_);
        for (int column = 0; column < columns; ++column) {
            int& width = widths[static_cast<std::size_t>(column)];
            // A column starts as wide as its bold caption and grows to its widest cell; the
            // caption widths are kept for ShareColumnWidths.
            width = captions[static_cast<std::size_t>(column)] =
                bold.horizontalAdvance(ToQString(report.ColumnCaption(column)));
            for (int row = 0; row < rows; ++row)
                width = std::max(width, normal.horizontalAdvance(ToQString(Cell(report, row, column))));
        }
        const int gap = Mm(2);
        const int available = page_.width() - 2 * margin_ - gap * (columns - 1);
        widths =
            FitColumnWidths(widths, available, normal.horizontalAdvance(QStringLiteral("XXXXXXXXXXXXXXX")));
        widths = ShareColumnWidths(widths, captions, available);
        // edges_ holds one more entry than there are columns: each column's left edge plus the
        // right edge of the last, each step adding a width and a gap.
        edges_.assign(1, margin_);
        for (int width : widths)
            edges_.push_back(edges_.back() + width + gap);
        lineHeight_ = normal.height();
        // A heading is drawn, and repeated after each page break, only when there is a second
        // column with a caption.
        const bool heading = columns > 1 && !report.ColumnCaption(1).empty();
        if (heading)
            DrawHeading(report);
        for (int row = 0; row < rows; ++row) {
            // The break comes before the row is drawn, so a row that would cross the footer goes
            // to the next page.
            if (y_ + lineHeight_ > bottom_) {
                NewPage();
                if (heading)
                    DrawHeading(report);
            }
            // Overview reports band their section rows; other reports band every second row,
            // starting with the second.
            const bool banded = job_.Overview ? TOverviewReport::IsSectionRow(row) : row % 2 == 1;
            if (banded)
                painter_.fillRect(margin_, y_, edges_.back() - gap - margin_, lineHeight_,
                                  QColor(238, 238, 238));
            for (int column = 0; column < columns; ++column)
                DrawCell(Cell(report, row, column), column);
            y_ += static_cast<int>(std::lround(1.1 * lineHeight_));
        }
    }

private:
    std::string Cell(const TReportRows& report, int row, int column) const {
        std::string text = report.CellText(row, column);
        // In an overview, the first column of any row that is not a section row is indented by
        // five spaces.
        if (job_.Overview && column == 0 && !TOverviewReport::IsSectionRow(row))
            text = "     " + text;
        return text;
    }

    QFont BodyFont(bool bold) const {
        QFont font(QStringLiteral("Tahoma"), job_.FontSize);
        font.setBold(bold);
        return font;
    }

    void DrawCell(const std::string& text, int column) {
        const std::size_t at = static_cast<std::size_t>(column);
        // A cell runs from its edge to the next edge less the 2 mm gap; longer text is cut with an
        // ellipsis on the right.
        const QRect cell(edges_[at], y_, edges_[at + 1] - Mm(2) - edges_[at], lineHeight_);
        const QString shown = QFontMetrics(painter_.font(), &printer_)
                                  .elidedText(ToQString(text), Qt::ElideRight, cell.width());
        painter_.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    // Needs the edges_ that DrawTable sets first. Leaves the body font set and the cursor below
    // the rule, plus a tenth of a line.
    void DrawHeading(const TReportRows& report) {
        painter_.setFont(BodyFont(true));
        for (int column = 0; column < report.ColumnCount(); ++column)
            DrawCell(report.ColumnCaption(column), column);
        painter_.setFont(BodyFont(false));
        y_ += lineHeight_;
        painter_.setPen(QPen(Qt::black, 1));
        painter_.drawLine(margin_, y_ - 1, edges_.back() - Mm(2), y_ - 1);
        y_ += static_cast<int>(std::lround(0.1 * lineHeight_));
    }

    // The header with the title and the footer with the notice and the page number, framed by lines.
    void StartPage() {
        painter_.setPen(QPen(Qt::black, Mm(0.5)));
        QFont header(QStringLiteral("Tahoma"), 10);
        header.setBold(true);
        painter_.setFont(header);
        const int titleHeight = QFontMetrics(header, &printer_).height();
        painter_.drawText(QPoint(margin_ + Mm(2), margin_ + QFontMetrics(header, &printer_).ascent()),
                          ToQString(job_.Title));
        // The header rule runs from a short tick at the left margin, across the page, and up the
        // right side to the top margin.
        const int headerLine = margin_ + titleHeight + Mm(2) + 3;
        painter_.drawPolyline(QPolygon({QPoint(margin_, headerLine - Mm(2)), QPoint(margin_, headerLine),
                                        QPoint(page_.width() - margin_, headerLine),
                                        QPoint(page_.width() - margin_, margin_)}));
        y_ = Mm(0.2) + 2 * titleHeight + margin_ + 6;

        const QFont footer(QStringLiteral("Tahoma"), 8);
        painter_.setFont(footer);
        const QFontMetrics metrics(footer, &printer_);
        const int footerTop = page_.height() - margin_ - metrics.height();
        painter_.drawText(QPoint(margin_ + Mm(2), footerTop + metrics.ascent()), ToQString(job_.Notice));
        const QString number = QString::number(pageNumber_);
        painter_.drawText(QPoint(page_.width() - margin_ - Mm(2) - metrics.horizontalAdvance(number),
                                 footerTop + metrics.ascent()),
                          number);
        const int footerLine = page_.height() - margin_ - metrics.height() - 3;
        painter_.drawPolyline(
            QPolygon({QPoint(margin_, page_.height() - margin_), QPoint(margin_, footerLine),
                      QPoint(page_.width() - margin_, footerLine),
                      QPoint(page_.width() - margin_, footerLine - Mm(2))}));
        // bottom_ mirrors the top: the lowest y a row may reach, two footer heights above the
        // bottom margin.
        bottom_ = page_.height() - (Mm(0.2) + 2 * metrics.height() + margin_ + 6);
        painter_.setFont(BodyFont(false));
    }

    QPrinter& printer_;
    QPainter& painter_;
    const TPrintJob& job_;
    QRect page_;
    int margin_ = 0;
    int y_ = 0;
    int bottom_ = 0;
    int lineHeight_ = 0;
    int pageNumber_ = 1;
    std::vector<int> edges_;
};

} // namespace

std::vector<int> FitColumnWidths(std::vector<int> widths, int available, int minimum) {
    // Each round takes the widest column (the first of equals) down by the overflow plus 5, but
    // not below minimum. Widths {300, 100} with 350 available give 300 - 55 = 245, a sum of 345,
    // and the loop ends. A round that does not lower the sum also ends it: {50, 50} with 80
    // available and minimum 50.
    int previous = -1;
    for (;;) {
        const int sum = std::accumulate(widths.begin(), widths.end(), 0);
        if (sum <= available || (previous >= 0 && sum >= previous))
            return widths;
        previous = sum;
        auto widest = std::max_element(widths.begin(), widths.end());
        *widest = std::max(minimum, *widest - (sum - available + 5));
    }
}

std::vector<int> ShareColumnWidths(std::vector<int> widths, const std::vector<int>& captions, int available) {
    const auto sum = [](const std::vector<int>& values) {
        return std::accumulate(values.begin(), values.end(), 0LL);
    };
    const long long total = sum(widths);
    if (total <= available)
        return widths;
    const long long least = sum(captions);
    // When the captions alone fill the room, every width is scaled by available / total, rounding
    // down.
    if (least >= available) {
        for (int& width : widths)
            width = static_cast<int>(width * available / total);
        return widths;
    }
    // Each column keeps its caption's width and a share of the rest by how much wider its cells are.
    const long long beyond = total - least;
    // With widths {200, 300}, captions {100, 100} and 400 available, the extra 300 shares 200: the
    // widths become 166 and 233.
    for (std::size_t column = 0; column < widths.size(); ++column)
        widths[column] = captions[column] +
                         static_cast<int>((widths[column] - captions[column]) * (available - least) / beyond);
    return widths;
}

void PrintReport(QPrinter& printer, const TReportRows& report, const TPrintJob& job) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    TPageWriter writer(printer, painter, job);
    if (job.Chart)
        writer.DrawChart(report, job.Title.substr(job.Title.find(' ') + 1));
    if (report.RowCount() > 0)
        writer.DrawTable(report);
    painter.end();
}

} // namespace qfo
