/*
 * Chooses which entries a chart draws itself and folds the remainder into one point.
 */
#include "reports/ChartPoints.h"

namespace qfo {

namespace {

constexpr std::size_t BarsBeforeMore = 29;

} // namespace

TChartPoints FoldChartEntries(std::vector<TChartEntry> entries, TChartKind kind, int otherPercent,
                              std::int64_t total) {
    std::size_t first = 0;
    if (kind == TChartKind::Bar) {
        first = BarsBeforeMore;
    } else if (total > 0) {
        double taken = 0;
        // Example: otherPercent 10, total 100, values 50, 30, 15, 5: the loop takes 50, 30 and 15
        // (95 crosses 90), so first is 3.
        while (first < entries.size() && first < MaxPieSlices &&
               taken / static_cast<double>(total) * 100 < 100 - otherPercent)
            taken += entries[first++].Value;
    }
    TChartPoints chart;
    // A single leftover entry is drawn itself: with first 3 of 4 entries nothing folds.
    if (first + 1 < entries.size()) {
        chart.FoldedRow = entries[first].Row;
        for (std::size_t i = first; i < entries.size(); ++i) {
            chart.Folded += entries[i].Value;
            // Zeroed values drop out of Points through the filter below.
            entries[i].Value = 0;
        }
    }
    for (TChartEntry& entry : entries)
        if (entry.Value > 0)
            chart.Points.push_back(std::move(entry));
    if (chart.Folded <= 0)
        chart.FoldedRow = -1;
    return chart;
}

} // namespace qfo
