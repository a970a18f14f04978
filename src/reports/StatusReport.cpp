/*
 * Builds the status-code table from the hits that the parameter pages pass, one row per code, each
 * keyed by its item in the status list. Compute fills the result, and the other overrides show,
 * sort, search and drill into the rows: the Status column is the code as a number and the
 * Description column is the item's name.
 */
#include "reports/StatusReport.h"

#include "model/ArrayOfBoolean.h"
#include "model/IntIDList.h"
#include "model/TextCompare.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <limits>

namespace qfo {
TStatusReport::TStatusReport(TReportManager& manager)
    : TKeyedTableReport(manager, TColumnFamily::D) {}

// Each code costs one status-list lookup; after that, every hit with that code is counted against
// the cached item.
void TStatusReport::Compute(TTableResult& result) {
    // The status list is looked up once per code, not once per hit.
    constexpr std::size_t Codes = std::numeric_limits<decltype(TLogItem::Status)>::max() + std::size_t{1};
    // One slot for each value from zero up to the largest value the Status field's type can hold,
    // indexed directly by the hit's code.
    std::vector<const TIntIDListItem*> items(Codes, nullptr);
    // An empty goal array, since this report shows no goal columns.
    const TArrayOfBoolean noGoals;
    CountHits(result, [&](const TLogItem& hit) {
        // This is a reference into the cache, so the item that FindOrAdd returns is stored for
        // every later hit with the same code.
        const TIntIDListItem*& item = items[hit.Status];
        if (!item)
            item = StatusNameList.FindOrAdd(hit.Status);
        result.Count(item, 0, false, noGoals);
    });
}

std::string_view TStatusReport::KeyText(const TIntIDListItem& key) const {
    return key.Name;
}

std::string TStatusReport::NameCell(const TIntIDListItem& key) const {
    return std::to_string(key.Value);
}

std::string TStatusReport::ChartLabel(const TIntIDListItem& key) const {
    return NameCell(key) + " " + key.Name;
}

int TStatusReport::CompareNames(const TIntIDListItem& a, const TIntIDListItem& b) const {
    // Sorts codes by number, so 404 comes after 304 and 1000 comes after 999.
    return CompareNumbers(a.Value, b.Value);
}

int TStatusReport::CompareExtra(const TIntIDListItem& a, const TIntIDListItem& b, int) const {
    // The Description column sorts by ASCII text comparison.
    return CompareTextAscii(a.Name, b.Name);
}

bool TStatusReport::ItemMatches(int row, std::string_view text) const {
    const TIntIDListItem& status = *KeyOf(row);
    // Joins the code's digits directly to the name: code 404 named "Not Found" gives "404Not
    // Found", which "404Not" matches but "404 Not" does not.
    return ContainsText(std::to_string(status.Value) + status.Name, text);
}

std::string TStatusReport::StatusText() const {
    return StatusNoun() + std::to_string(RowCount()) + "    Hits: " + std::to_string(Result().Total);
}

std::vector<TDrillDownItem> TStatusReport::DrillDownItems(int selected) const {
    // Every drill-down item is enabled only while a row is selected.
    const bool any = selected >= 0;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"&Hits", HitsReportIndex, true, any},
            {"&Files", AllFilesReportIndex, true, any}};
}

void TStatusReport::AddSelectionFilter(int row, TParamList& params) const {
    // The File page reads VISITEDSTATUS as its status filter, so a drilled report keeps only hits
    // with this exact code.
    params.SetValue("VISITEDSTATUS", std::to_string(KeyOf(row)->Value));
}

void RegisterStatusReport(TReportRegistry& registry) {
    registry.Register<TStatusReport>();
}

} // namespace qfo
