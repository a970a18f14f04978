#pragma once

#include "reports/ReportRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qfo {

enum class TChartKind { Pie, Bar };

// What a report's chart draws of its entries: the entries of value above 0, in their order, and the value
// of the points folded into one "Other" slice or one "More..." bar.
struct TChartPoints {
    std::vector<TChartEntry> Points;
    double Folded = 0;
    // The row of the first folded entry, which a press on the folded point selects; -1 when none is folded.
    int FoldedRow = -1;
};

// A pie draws at most this many entries of its own. The entries come largest first, so each one after them
// is below a thousandth of the pie, narrower than a pixel of its rim.
inline constexpr std::size_t MaxPieSlices = 1000;

// A bar chart shows up to 30 entries, and from 31 entries on the first 29 and "More..." (of value 0). A pie
// takes entries until their share of the total reaches 100 - otherPercent (the entry that crosses it is
// still taken), at most MaxPieSlices, and folds the rest into "Other" when at least two remain.
TChartPoints FoldChartEntries(std::vector<TChartEntry> entries, TChartKind kind, int otherPercent,
                              std::int64_t total);

} // namespace qfo
