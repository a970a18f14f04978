/*
 * Builds the rows, columns and cells of a table report from a TTableResult, and maps each list
 * column to a name, extra, family-cell or goal column. UpdateResult computes a fresh result with
 * the active hit pages in hitPages_, closes its counting, then swaps it in with an identity order_
 * and sorts it. order_ maps each shown row to a result row, and Row, GoalCountOf, SortKeys and
 * ChartEntries all read through it. Captions, cell texts, comparisons and sort keys all decode
 * columns through ColumnAt, so they agree on the layout.
 */
#include "reports/TableReport.h"

#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "model/TextCompare.h"
#include "reports/ModelGoalList.h"
#include "reports/ParameterFrame.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportIndex.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace qfo {
namespace {

using enum TTableCell;

// The cells each column family shows, in column order after the name and extra columns;
// FamilyCells picks one of these arrays.
constexpr std::array FamilyA{Count, CountPercent, Bandwidth, BandwidthPercent, BandwidthPerSession};
constexpr std::array FamilyB{Count, CountPercent, BandwidthPerSession, Bounces, BouncesPercent};
constexpr std::array FamilyC{Count,   CountPercent,  Bandwidth, BandwidthPercent, BandwidthPerSession,
                             Bounces, BouncesPercent};
constexpr std::array FamilyD{Count, CountPercent};

// All three percentage cells share the caption "%"; the other cells name their own figure.
std::string CellCaption(TTableCell cell) {
    switch (cell) {
    case Count:
        return "Count";
    case Bandwidth:
        return "Bandwidth";
    case BandwidthPerSession:
        return "Bw/Sess";
    case Bounces:
        return "Bounces";
    case CountPercent:
    case BandwidthPercent:
    case BouncesPercent:
        break;
    }
    return "%";
}

} // namespace

std::span<const TTableCell> FamilyCells(TColumnFamily family) {
    switch (family) {
    case TColumnFamily::A:
        return FamilyA;
    case TColumnFamily::B:
        return FamilyB;
    case TColumnFamily::C:
        return FamilyC;
    case TColumnFamily::D:
        break;
    }
    return FamilyD;
}

// One list column decoded: Index is the extra column or goal number, and Cell is read only when
// Kind is FamilyCell; the default is the name column.
struct TTableReport::TColumnRef {
    enum TKind { Name, Extra, FamilyCell, GoalCount, GoalPercent } Kind = Name;
    int Index = 0; // the extra column or the goal
    TTableCell Cell = Count;
};

TTableReport::TTableReport(TReportManager& manager, TColumnFamily family)
    : TReport(manager)
    , family_(family)
    , result_(std::make_unique<TTableResult>()) {
    // result_ starts as an empty result, so ColumnCount, RowCount and captions work before the
    // first UpdateResult, with no goal columns and no rows.
    SignInParameterFrame(MakeStandardParameterFrame());
}

void TTableReport::UpdateResult() {
    TReport::UpdateResult();
    // hitPages_ is filled before Compute so that PassesHitTests sees this computation's pages, and
    // it is emptied once counting is done.
    hitPages_ = GetParameterFrame().ActivePages();
    auto result = std::make_unique<TTableResult>(HasGoalColumns() ? ModelGoalNames(Model())
                                                                  : std::vector<std::string>{});
    Compute(*result);
    // EndCounting gives number-named rows their keys and drops the lookup tables, so the rows are
    // final before they are shown.
    ComputeAside([&] { result->EndCounting(); });
    hitPages_.clear();
    // The rows' names may depend on the result's mode, so the new result sorts where it is shown: the list
    // paints nothing until it has been told of the new rows.
    std::vector<std::uint32_t> order(result->Rows.size());
    // Starts from the identity order, row i shown as result row i, until SortResultAgain reorders
    // it.
    std::iota(order.begin(), order.end(), 0u);
    HoldList();
    result_ = std::move(result);
    order_ = std::move(order);
    SortResultAgain();
}

// The keys come from ResultKeys in result order, so the indices OrderByKeys returns are result
// rows and go straight into order_.
void TTableReport::SortResultAgain() {
    const TColumnSort sort = SortInParams(ColumnCount());
    std::vector<int> sorted;
    ShowRowsAfter(
        sort, [&] { sorted = OrderByKeys(ResultKeys(*result_, sort.Column), sort.Direction); },
        [&] { order_.assign(sorted.begin(), sorted.end()); });
}

// With no hit pages, all_of over the empty list returns true and every hit passes.
bool TTableReport::PassesHitTests(const TLogItem& hit) const {
    return std::all_of(hitPages_.begin(), hitPages_.end(),
                       [&](TParameterSubFrame* page) { return page->TestHit(hit); });
}

// Worked example with one extra column, family B (five cells) and two goals: column 9 becomes 8,
// then 7, then 2 past the family cells; 2 is even, so it is goal 2 / 2 = 1's count, and column 10
// is that goal's "%".
TTableReport::TColumnRef TTableReport::ColumnAt(int column) const {
    if (column == 0)
        return {};
    column -= 1;
    if (column < ExtraColumnCount())
        return {TColumnRef::Extra, column};
    column -= ExtraColumnCount();
    const std::span<const TTableCell> cells = FamilyCells(family_);
    if (column < static_cast<int>(cells.size()))
        return {TColumnRef::FamilyCell, 0, cells[static_cast<std::size_t>(column)]};
    column -= static_cast<int>(cells.size());
    // Each goal takes two columns after the family cells: its count, then its percentage.
    return {column % 2 == 0 ? TColumnRef::GoalCount : TColumnRef::GoalPercent, column / 2};
}

// With the example above, 1 + 1 + 5 + 2 * 2 = 11 columns.
int TTableReport::ColumnCount() const {
    return 1 + ExtraColumnCount() + static_cast<int>(FamilyCells(family_).size()) + 2 * result_->GoalCount();
}

std::string TTableReport::ColumnCaption(int column) const {
    const TColumnRef ref = ColumnAt(column);
    switch (ref.Kind) {
    case TColumnRef::Name:
        return NameCaption();
    case TColumnRef::Extra:
        return ExtraCaption(ref.Index);
    case TColumnRef::FamilyCell:
        return CellCaption(ref.Cell);
    case TColumnRef::GoalCount:
        return result_->GoalNames[static_cast<std::size_t>(ref.Index)];
    case TColumnRef::GoalPercent:
        break;
    }
    return "%";
}

std::string TTableReport::CellText(int row, int column) const {
    const TTableRow& item = Row(row);
    const TColumnRef ref = ColumnAt(column);
    switch (ref.Kind) {
    case TColumnRef::Name:
        return NameCellOf(item.Key);
    case TColumnRef::Extra:
        return ExtraCellOf(item.Key, ref.Index);
    case TColumnRef::GoalCount:
        return std::to_string(GoalCountOf(row, ref.Index));
    case TColumnRef::GoalPercent:
        // A goal's percentage is its count over the row's own count, not over the result's total.
        return PercentToStr(GoalCountOf(row, ref.Index), item.Count, 2);
    case TColumnRef::FamilyCell:
        break;
    }
    switch (ref.Cell) {
    case Count:
        return std::to_string(item.Count);
    case CountPercent:
        // Count percent is the row's count over the total of counted sessions or hits.
        return PercentToStr(item.Count, static_cast<double>(result_->Total), 2);
    case Bandwidth:
        return MegabytesToStr(item.Bandwidth);
    case BandwidthPercent:
        return PercentToStr(item.Bandwidth, result_->TotalBandwidth, 2);
    case BandwidthPerSession:
        // Bandwidth per session divides the row's megabytes by the row's count.
        return MegabytesToStr(item.Bandwidth / item.Count);
    case Bounces:
        return std::to_string(item.Bounces);
    case BouncesPercent:
        break;
    }
    return PercentToStr(item.Bounces, item.Count, 2);
}

// Orders two shown rows by the column's underlying value; percent columns whose denominator every
// row shares compare by their numerators.
int TTableReport::CompareRows(int a, int b, int column) const {
    const TTableRow& x = Row(a);
    const TTableRow& y = Row(b);
    const TColumnRef ref = ColumnAt(column);
    switch (ref.Kind) {
    case TColumnRef::Name:
        return CompareNamesOf(x.Key, y.Key);
    case TColumnRef::Extra:
        return CompareExtraOf(x.Key, y.Key, ref.Index);
    case TColumnRef::GoalCount:
        return CompareNumbers(GoalCountOf(a, ref.Index), GoalCountOf(b, ref.Index));
    case TColumnRef::GoalPercent:
        // Goal percentages compare as doubles because each row has its own denominator.
        return CompareNumbers(static_cast<double>(GoalCountOf(a, ref.Index)) / x.Count,
                              static_cast<double>(GoalCountOf(b, ref.Index)) / y.Count);
    case TColumnRef::FamilyCell:
        break;
    }
    switch (ref.Cell) {
    case Count:
    case CountPercent:
        return CompareNumbers(x.Count, y.Count);
    case Bandwidth:
    case BandwidthPercent:
        return CompareNumbers(x.Bandwidth, y.Bandwidth);
    case BandwidthPerSession:
        return CompareNumbers(x.Bandwidth / x.Count, y.Bandwidth / y.Count);
    case Bounces:
        return CompareNumbers(x.Bounces, y.Bounces);
    case BouncesPercent:
        break;
    }
    return CompareNumbers(static_cast<double>(x.Bounces) / x.Count, static_cast<double>(y.Bounces) / y.Count);
}

// Reorders the result-order keys into the shown order, so key i belongs to shown row i.
TRowSortKeys TTableReport::SortKeys(int column) const {
    const TRowSortKeys keys = ResultKeys(*result_, column);
    TRowSortKeys shown(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row)
        shown[row] = keys[order_[row]];
    return shown;
}

// Takes the result as an argument rather than reading result_; column decoding depends only on the
// family and the extra columns. Count and bandwidth percentages sort like their absolute figures,
// since Total and TotalBandwidth are the same for every row.
TRowSortKeys TTableReport::ResultKeys(const TTableResult& result, int column) const {
    const std::size_t count = result.Rows.size();
    const auto row = [&](std::size_t index) -> const TTableRow& { return result.Rows[index]; };
    const auto goalCount = [&](std::size_t index, int goal) {
        return result.GoalCountOf(static_cast<std::uint32_t>(index), goal);
    };
    const TColumnRef ref = ColumnAt(column);
    switch (ref.Kind) {
    case TColumnRef::Name:
        // Names and extra columns sort by ranks the report type computes once for all keys, not by
        // pairwise text comparisons.
        return MajorKeys(NameRanksOf(RowItems(count, [&](std::size_t i) { return row(i).Key; })));
    case TColumnRef::Extra:
        return MajorKeys(ExtraRanksOf(RowItems(count, [&](std::size_t i) { return row(i).Key; }), ref.Index));
    case TColumnRef::GoalCount:
        return NumberKeys(count, [&](std::size_t i) { return goalCount(i, ref.Index); });
    case TColumnRef::GoalPercent:
        return NumberKeys(count, [&](std::size_t i) {
            return static_cast<double>(goalCount(i, ref.Index)) / row(i).Count;
        });
    case TColumnRef::FamilyCell:
        break;
    }
    switch (ref.Cell) {
    case Count:
    case CountPercent:
        return NumberKeys(count, [&](std::size_t i) { return row(i).Count; });
    case Bandwidth:
    case BandwidthPercent:
        return NumberKeys(count, [&](std::size_t i) { return row(i).Bandwidth; });
    case BandwidthPerSession:
        return NumberKeys(count, [&](std::size_t i) { return row(i).Bandwidth / row(i).Count; });
    case Bounces:
        return NumberKeys(count, [&](std::size_t i) { return row(i).Bounces; });
    case BouncesPercent:
        break;
    }
    return NumberKeys(count,
                      [&](std::size_t i) { return static_cast<double>(row(i).Bounces) / row(i).Count; });
}

// Rows without a chart label are left out; each entry keeps its shown row index so a chart pick
// can find that row.
std::vector<TChartEntry> TTableReport::ChartEntries() const {
    std::vector<TChartEntry> entries;
    for (int row = 0; row < RowCount(); ++row) {
        std::string label = ChartLabelOf(Row(row).Key);
        if (!label.empty())
            entries.push_back({std::move(label), static_cast<double>(Row(row).Count), row});
    }
    // stable_sort keeps rows with equal counts in their shown order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TChartEntry& a, const TChartEntry& b) { return a.Value > b.Value; });
    return entries;
}

// Stops at the first row with a label instead of building every entry.
bool TTableReport::HasChartEntries() const {
    for (int row = 0; row < RowCount(); ++row)
        if (!ChartLabelOf(Row(row).Key).empty())
            return true;
    return false;
}

// Example: with noun "X: ", 12 shown rows and Total 340, this gives "X: 12    Sessions: 340".
std::string TTableReport::StatusText() const {
    return StatusNoun() + std::to_string(RowCount()) + "    Sessions: " + std::to_string(result_->Total);
}

std::vector<TDrillDownItem> TTableReport::DrillDownItems(int selected) const {
    // A single item, enabled only when a row is selected (selected >= 0).
    return {{"&Sessions", SessionsReportIndex, true, selected >= 0}};
}

TParamList TTableReport::SelectionParams(int row) const {
    // Params itself is left unchanged; only the copy gets the row's filter from the report type's
    // AddSelectionFilter.
    TParamList params = Params;
    AddSelectionFilter(row, params);
    return params;
}

} // namespace qfo
