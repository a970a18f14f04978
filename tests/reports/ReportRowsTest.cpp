/*
 * Tests the free row helpers (FindRow, SortedRowOrder, ApplyRowOrder, RowsText, RowText and
 * SortAfterColumnClick) over a small two-column table. The name column relies on TReportRows'
 * default comparison and sort keys, while the count column supplies numeric ones, so both paths
 * are exercised.
 */
#include "reports/ReportRows.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Rows of a name and a number.
class TTableRows final : public TReportRows {
public:
    struct TRow {
        std::string name;
        int number;
    };
    explicit TTableRows(std::vector<TRow> rows)
        : rows_(std::move(rows)) {}

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int ColumnCount() const override { return 2; }
    std::string ColumnCaption(int column) const override { return column == 0 ? "Name" : "Count"; }
    std::string CellText(int row, int column) const override {
        const TRow& r = rows_[static_cast<std::size_t>(row)];
        return column == 0 ? r.name : std::to_string(r.number);
    }
    // Column 0 uses the base comparison, which test 386 shows ignores case. Column 1 subtracts the
    // numbers: negative when row a's number is smaller, zero on a tie.
    int CompareRows(int a, int b, int column) const override {
        if (column == 0)
            return TReportRows::CompareRows(a, b, column);
        return rows_[static_cast<std::size_t>(a)].number - rows_[static_cast<std::size_t>(b)].number;
    }
    TRowSortKeys SortKeys(int column) const override {
        if (column == 0)
            return TReportRows::SortKeys(column);
        // NumberKeys takes the row count and a getter that returns each row's number.
        return NumberKeys(rows_.size(), [this](std::size_t row) { return rows_[row].number; });
    }

    // Left public so tests can grow the rows and reorder them with ApplyRowOrder.
    std::vector<TRow> rows_;
};

TEST(ReportRows, FindSearchesFromTheSelectionAndWrapsAround) {
    const TTableRows rows({{"/index.htm", 5}, {"/about.htm", 3}, {"/contact.htm", 8}, {"/Index2.htm", 1}});
    const struct {
        const char* text;
        int selected;
        bool advance, backward;
        int found;
    } cases[] = {
        {"index", -1, false, false, 0},  {"INDEX", 0, true, false, 3}, // ignoring case, one row on
        {"index", 3, true, false, 0},                                  // wraps from the last row to row 0
        {"index", 3, false, false, 3}, // the selected row itself is tested first
        {"index", 0, true, true, 3},   // backward from row 0 wraps to the last row
        {"index", -1, true, true, 3},  // backward without a selection starts at the last row
        {"8", 0, false, false, 2},     // every column counts
        {"nowhere", 1, true, false, -1}, {"", 0, false, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindRow(rows, c.text, c.selected, c.advance, c.backward), c.found)
            << c.text << " from " << c.selected;
    // A temporary empty table shows the search returns -1 rather than touching a row.
    EXPECT_EQ(FindRow(TTableRows({}), "x", -1, false, false), -1) << "an empty list finds nothing";
}

TEST(ReportRows, SortingOrdersByTheColumnAndKeepsTiesInTheirOrder) {
    TTableRows rows({{"b", 2}, {"a", 5}, {"C", 2}, {"a", 1}});
    // Rows are b2, a5, C2, a1. Descending by count gives 5, 2, 2, 1 as rows 1, 0, 2, 3, with the
    // tied rows 0 and 2 kept in input order.
    EXPECT_EQ(SortedRowOrder(rows, 1, -1), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(SortedRowOrder(rows, 1, 1), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(SortedRowOrder(rows, 0, 1), (std::vector<int>{1, 3, 0, 2})) << "texts ignore case";
    // Descending by name gives C, b, then the tied a rows in input order (a5 before a1);
    // reordering rows_ makes RowsText print them that way.
    ApplyRowOrder(rows.rows_, SortedRowOrder(rows, 0, -1));
    EXPECT_EQ(RowsText(rows, 10), "C\t2\r\nb\t2\r\na\t5\r\na\t1\r\n");
}

TEST(ReportRows, CopiedTextStopsAtTheLineLimit) {
    TTableRows rows({});
    for (int i = 0; i < 250; ++i)
        rows.rows_.push_back({"r", i});
    // With 250 rows and a limit of 100, exactly 100 lines end in CRLF. Each row's cells are joined
    // by a tab.
    const std::string text = RowsText(rows, 100);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(RowText(rows, 7), "r\t7\r\n");
    EXPECT_EQ(RowsText(TTableRows({}), 100), "");
}

TEST(ReportRows, AColumnClickSortsFiguresLargestFirst) {
    const struct {
        TColumnSort current;
        int clicked;
        TColumnSort next;
    } cases[] = {
        {{0, 1}, 2, {2, -1}},                        // a new figure column sorts descending
        {{2, -1}, 2, {2, 1}},                        // clicked again it turns
        {{2, -1}, 0, {0, 1}},                        // column 0 starts ascending
        {{0, 1}, 0, {0, -1}}, {{-1, 0}, 1, {1, -1}}, // no sort column yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortAfterColumnClick(c.current, c.clicked), c.next) << c.clicked;
}

} // namespace
} // namespace qfo
