#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TReportRows;

// The pieces of the exported web site: the fixed pages, the tree page's lines and one report's lines.
// Every text that comes from a report is escaped before markup is added around it.

// & < > and the double quote as entities; control bytes become blanks and bytes that are not UTF-8 are read
// as Latin-1, so the result is always valid UTF-8 text.
std::string HtmlEscape(std::string_view text);
// Whether the text is an address the site may link to: http, https, ftp or ftps, then "://".
bool IsLinkAddress(std::string_view text);
// Whether a cell holds address text that the site shows URL-decoded: a web address or a path from "/".
bool HoldsUrlText(std::string_view text);

enum class TCellKind { Plain, Alternate, Header };
// One table cell line for a report's cell text.
std::string CellLine(std::string_view text, TCellKind kind);

// The tree page's line of a node: "h3" for a top-level node, "h4" below one.
std::string TreeLine(int index, std::string_view caption, bool topLevel);

// What one node of the tree shows on the report page.
struct TExportedNode {
    int Index = 0;
    std::string Caption;
    bool Group = false;                // a node with children: a heading alone
    std::string HelpText;              // the report's help text
    const TReportRows* Rows = nullptr; // null when the node shows no report
    std::string_view ReportType;
    bool ChartWritten = false; // the picture Index + ".png" is in the folder
};
inline constexpr int ExportedRowCount = 50;
void AppendReportLines(const TExportedNode& node, std::vector<std::string>& lines);

// The four pages; the tree and report pages hold the given lines in place of the content macro.
std::string IndexPage();
std::string StyleSheet();
std::string TreePage(const std::vector<std::string>& lines);
std::string ReportPage(const std::vector<std::string>& lines);

// The files the export writes; "delete old reports" removes these and the pictures, nothing else.
bool IsExportFileName(std::string_view name);

} // namespace qfo
