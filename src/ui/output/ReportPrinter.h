#pragma once

#include <string>
#include <vector>

class QPrinter;

namespace qfo {

class TReportRows;

// What a printed report carries besides its rows.
struct TPrintJob {
    std::string Title;  // the page header, "Report: " + the node's caption
    std::string Notice; // the page footer, left of the page number
    int FontSize = 8;
    int MaxRows = 0;       // the list rows printed at most
    bool Overview = false; // section rows banded, the others indented
    bool Chart = true;     // the chart above the table when the report has points
};

// Shrinks the widest column (the first of equals) round by round until the widths fit the available room,
// never below minimum and stopping when a round gains nothing. Returns the widths.
std::vector<int> FitColumnWidths(std::vector<int> widths, int available, int minimum);

// Columns still too wide for the available room share it: each keeps its caption's width (captions holds
// them) and the rest goes by how much wider than its caption it is; when the captions alone are too wide,
// every column shrinks by the same factor. Returns the widths, unchanged when they fit.
std::vector<int> ShareColumnWidths(std::vector<int> widths, const std::vector<int>& captions, int available);

// Lays the report out on the printer's pages: a header naming the report, a footer with the notice and the
// page number, the chart, then the rows as a banded table whose heading repeats on every page.
void PrintReport(QPrinter& printer, const TReportRows& report, const TPrintJob& job);

} // namespace qfo
