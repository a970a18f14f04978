/*
 * Checks how FoldChartEntries turns report entries into drawn chart points. Pies fold their small
 * trailing shares into one remainder, and bars past 30 are cut to 29 plus one remainder. Values of
 * 0 or less are dropped. Folded holds the sum of the folded values, and FoldedRow holds the index
 * of the first folded entry, or -1 when nothing folds.
 */
#include "reports/ChartPoints.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

std::vector<TChartEntry> Entries(std::vector<double> values) {
    std::vector<TChartEntry> entries;
    for (std::size_t i = 0; i < values.size(); ++i)
        entries.push_back({"e" + std::to_string(i), values[i], static_cast<int>(i)});
    return entries;
}

std::vector<double> Values(const TChartPoints& chart) {
    std::vector<double> values;
    for (const TChartEntry& point : chart.Points)
        values.push_back(point.Value);
    return values;
}

// A single leftover entry is never folded: {50, 30, 15, 5} keeps its 5, while {…, 3, 2} folds 3 +
// 2 = 5 starting at index 3. The same holds for MaxPieSlices + 1 entries. With 31 bars, 29 are
// drawn, and entries 29 and 30 fold into a value of 2. The total is passed in rather than summed,
// as with 4 for {5, 0, -1}.
TEST(ChartPoints, PiesFoldTheSmallSharesAndBarsStopAtThirty) {
    const struct {
        const char* what;
        std::vector<double> values;
        TChartKind kind;
        std::int64_t total;
        std::vector<double> drawn;
        double folded;
        int foldedRow;
    } cases[] = {
        {"one small entry left stands alone", {50, 30, 15, 5}, TChartKind::Pie, 100, {50, 30, 15, 5}, 0, -1},
        {"two left fold into Other", {50, 30, 15, 3, 2}, TChartKind::Pie, 100, {50, 30, 15}, 5, 3},
        {"a single entry is the only slice", {7}, TChartKind::Pie, 7, {7}, 0, -1},
        {"nothing of value 0 or less is drawn", {5, 0, -1}, TChartKind::Bar, 4, {5}, 0, -1},
        {"30 bars", std::vector<double>(30, 1), TChartKind::Bar, 30, std::vector<double>(30, 1), 0, -1},
        {"31 bars: 29 and More", std::vector<double>(31, 1), TChartKind::Bar, 31, std::vector<double>(29, 1),
         2, 29},
        {"a pie of every share stops at its most slices", std::vector<double>(MaxPieSlices + 5, 1),
         TChartKind::Pie, 100 * MaxPieSlices, std::vector<double>(MaxPieSlices, 1), 5,
         static_cast<int>(MaxPieSlices)},
        {"one entry past the most stands alone", std::vector<double>(MaxPieSlices + 1, 1), TChartKind::Pie,
         100 * MaxPieSlices, std::vector<double>(MaxPieSlices + 1, 1), 0, -1},
    };
    for (const auto& c : cases) {
        const TChartPoints chart = FoldChartEntries(Entries(c.values), c.kind, 10, c.total);
        EXPECT_EQ(Values(chart), c.drawn) << c.what;
        EXPECT_EQ(chart.Folded, c.folded) << c.what;
        EXPECT_EQ(chart.FoldedRow, c.foldedRow) << c.what;
    }
}

} // namespace
} // namespace qfo
