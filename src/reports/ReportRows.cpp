/*
 * Default row behaviour for report lists, plus the free helpers the list frame uses: column
 * sorting through per-row keys, the wrap-around find, clipboard text and the next sort after a
 * header click. Every default here reads the rows only through CellText, RowCount and ColumnCount,
 * so a report that overrides CellText gets sorting, finding and copying for free.
 */
#include "reports/ReportRows.h"

#include "model/TextCompare.h"

#include <algorithm>

namespace qfo {

int TReportRows::CompareRows(int a, int b, int column) const {
    return CompareText(CellText(a, column), CellText(b, column));
}

TRowSortKeys TReportRows::SortKeys(int column) const {
    // A negative RowCount gives an empty key set instead of a huge vector.
    std::vector<std::string> texts(static_cast<std::size_t>(std::max(RowCount(), 0)));
    for (std::size_t row = 0; row < texts.size(); ++row)
        texts[row] = CellText(static_cast<int>(row), column);
    return MajorKeys(RanksByKey(texts, [](const std::string& text) { return FoldedTextKey(text); }));
}

bool TReportRows::ItemMatches(int row, std::string_view text) const {
    for (int column = 0; column < ColumnCount(); ++column)
        if (ContainsText(CellText(row, column), text))
            return true;
    return false;
}

std::vector<int> SortedRowOrder(const TReportRows& rows, int column, int direction) {
    return OrderByKeys(rows.SortKeys(column), direction);
}

std::string TReportRows::ClipboardText(int maxLines) const {
    return RowsText(*this, maxLines);
}

int FindRow(const TReportRows& rows, std::string_view text, int selected, bool advance, bool backward) {
    const int count = rows.RowCount();
    if (text.empty() || count <= 0)
        return -1;
    const int step = backward ? -1 : 1;
    int start = selected;
    if (advance) {
        // Advancing past either end wraps: forward from the last row starts at 0, backward from
        // row 0 starts at the last row.
        start += step;
        if (start >= count)
            start = 0;
        else if (start < 0)
            start = count - 1;
    }
    // Clamping turns a start of -1 (no selection, not advancing) into row 0, and a selection
    // beyond the rows into the nearest end.
    start = std::clamp(start, 0, count - 1);
    // Adding count before the modulo keeps a backward step from row 0 at count-1; the counter
    // tests each row once, e.g. count 5 from row 3 forward tests 3, 4, 0, 1, 2.
    for (int tried = 0, row = start; tried < count; ++tried, row = (row + step + count) % count)
        if (rows.ItemMatches(row, text))
            return row;
    return -1;
}

std::string RowText(const TReportRows& rows, int row) {
    std::string line;
    for (int column = 0; column < rows.ColumnCount(); ++column) {
        if (column > 0)
            line += '\t';
        line += rows.CellText(row, column);
    }
    return line + "\r\n";
}

std::string RowsText(const TReportRows& rows, int maxLines) {
    std::string text;
    // A maxLines of zero or below gives empty text.
    const int count = std::min(rows.RowCount(), maxLines);
    for (int row = 0; row < count; ++row)
        text += RowText(rows, row);
    return text;
}

TColumnSort SortAfterColumnClick(TColumnSort current, int clickedColumn) {
    if (clickedColumn == current.Column)
        return {current.Column, -current.Direction};
    // Example: sort {2,-1} clicked on 2 gives {2,1}; clicked on 0 gives {0,1}; clicked on 3 gives
    // {3,-1}.
    return {clickedColumn, clickedColumn == 0 ? 1 : -1};
}

} // namespace qfo
