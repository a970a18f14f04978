#pragma once

#include "reports/ParamList.h"
#include "reports/RowSortKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// One point of a report's chart: its label, its value and the list row it stands for.
struct TChartEntry {
    std::string Label;
    double Value = 0;
    int Row = 0;
};

// A line drawn across the bars of a chart over time.
enum class TChartLineKind { Average, MovingAverage, Goal };
struct TChartLine {
    TChartLineKind Kind = TChartLineKind::Average;
    int Goal = 0; // the goal's index, for a goal line
    std::string Title;
    // One per bar, in bar order; empty where the line has no point.
    std::vector<std::optional<double>> Values;
};

// The chart of a measure over time: upright bars, one per chart entry in time order, under lines.
struct TTimeChart {
    std::string BarTitle;
    bool Percentages = false;
    std::vector<TChartLine> Lines;
};

// An item of a report's popup menu that opens another report filtered by the selected row: its caption, the
// report-tree index of the report it opens, and whether the menu shows it and lets it be chosen.
struct TDrillDownItem {
    std::string Caption;
    int TreeIndex = 0;
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TDrillDownItem&) const = default;
};

// How the list marks a row: a robot's row in grey, a page-tagged session's in blue, a section heading bold
// in white on the header's blue.
enum class TRowMark { Plain, Robot, Tagged, Section };

// What a report's list and chart show, as its frame reads it. Rows are in the order the list shows them.
class TReportRows {
public:
    virtual ~TReportRows() = default;

    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnCaption(int column) const = 0;
    virtual std::string CellText(int row, int column) const = 0;
    // Orders two rows by one column, ascending: below 0 when row a comes first, 0 when they tie. The default
    // compares the cell texts ignoring case; figure columns compare their numbers.
    virtual int CompareRows(int a, int b, int column) const;
    // Each row's key for a sort by the column: the keys order the rows as CompareRows does, made once per
    // row (and per distinct text) so that a sort of many rows compares integers.
    virtual TRowSortKeys SortKeys(int column) const;
    // Whether the find function stops at the row: the default looks for the text, ignoring case, in every
    // cell of the row.
    virtual bool ItemMatches(int row, std::string_view text) const;
    virtual TRowMark RowMark(int row) const { return (void)row, TRowMark::Plain; }
    // Whether the row acts as a link under the pointer (a press on it drills down): the list shows the hand
    // cursor and underlines it.
    virtual bool IsLinkRow(int row) const { return (void)row, true; }
    // The chart's points, and the amount their percentages refer to.
    virtual std::vector<TChartEntry> ChartEntries() const { return {}; }
    // Whether ChartEntries gives any, without making them all.
    virtual bool HasChartEntries() const { return !ChartEntries().empty(); }
    virtual std::int64_t ChartTotal() const { return 0; }
    // For a report whose chart runs over time, what the chart draws besides its entries.
    virtual std::optional<TTimeChart> TimeChart() const { return std::nullopt; }
    // Adds the keys that restrict a report to what the row shows ("Filter by Selected"); the default adds
    // nothing.
    virtual void AddSelectionFilter(int row, TParamList& params) const { (void)row, (void)params; }
    // The drill-down items of the report's popup menu while the row is selected (-1: none), the default item
    // (the one a left or middle click on a row chooses) first; none by default.
    virtual std::vector<TDrillDownItem> DrillDownItems(int selected) const {
        (void)selected;
        return {};
    }
    // A right click on the chart is about to open the popup: a report may put another default item in.
    virtual void ChartMenuRequested() {}
    // The text of the list's status bar; empty when the report shows none.
    virtual std::string StatusText() const { return {}; }
    // What "Copy All" puts on the clipboard: at most maxLines rows; the default is RowsText.
    virtual std::string ClipboardText(int maxLines) const;
};

// The row order that sorts the rows by a column (by their SortKeys): direction 1 ascending, -1 descending.
// Rows that tie keep their order, so two computations of one report list the same rows in the same order.
std::vector<int> SortedRowOrder(const TReportRows& rows, int column, int direction);

// Puts a result list into the order SortedRowOrder gave.
template <class Row>
void ApplyRowOrder(std::vector<Row>& rows, const std::vector<int>& order) {
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int index : order)
        sorted.push_back(std::move(rows[static_cast<std::size_t>(index)]));
    rows = std::move(sorted);
}

// The row the find function selects, or -1 when no row matches. The search starts at the selected row (-1
// for none), one row further in the search direction when advancing, wraps around at both ends and tests
// the start row first.
int FindRow(const TReportRows& rows, std::string_view text, int selected, bool advance, bool backward);

// One row as the clipboard takes it: the cells separated by TAB, then CR LF.
std::string RowText(const TReportRows& rows, int row);
// The first rows, at most maxLines of them, one after another.
std::string RowsText(const TReportRows& rows, int maxLines);

// The sort after a click on a list column: the sort column changes direction; another column becomes the
// sort column, ascending for column 0 and descending (largest first) for a figure column.
struct TColumnSort {
    int Column = 0;
    int Direction = 1;
    bool operator==(const TColumnSort&) const = default;
};
TColumnSort SortAfterColumnClick(TColumnSort current, int clickedColumn);

} // namespace qfo
