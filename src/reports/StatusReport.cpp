#include "reports/StatusReport.h"

#include "model/ArrayOfBoolean.h"
#include "model/IntIDList.h"
#include "model/TextCompare.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <limits>

namespace qfo {
namespace {

const TIntIDListItem& StatusOf(const void* key) {
    return *static_cast<const TIntIDListItem*>(key);
}

} // namespace

TStatusReport::TStatusReport(TReportManager& manager)
    : TTableReport(manager, TColumnFamily::D) {}

void TStatusReport::Compute(TTableResult& result) {
    // The status list is looked up once per code, not once per hit.
    constexpr std::size_t Codes = std::numeric_limits<decltype(TLogItem::Status)>::max() + std::size_t{1};
    std::vector<const TIntIDListItem*> items(Codes, nullptr);
    const TArrayOfBoolean noGoals;
    CountHits(result, [&](const TLogItem& hit) {
        const TIntIDListItem*& item = items[hit.Status];
        if (!item)
            item = StatusNameList.FindOrAdd(hit.Status);
        result.Count(item, 0, false, noGoals);
    });
}

std::string_view TStatusReport::KeyText(const void* key) const {
    return StatusOf(key).Name;
}

std::string TStatusReport::NameCell(const void* key) const {
    return std::to_string(StatusOf(key).Value);
}

std::string TStatusReport::ChartLabel(const void* key) const {
    return NameCell(key) + " " + StatusOf(key).Name;
}

int TStatusReport::CompareNames(const void* a, const void* b) const {
    return CompareNumbers(StatusOf(a).Value, StatusOf(b).Value);
}

int TStatusReport::CompareExtra(const void* a, const void* b, int) const {
    return CompareTextAscii(StatusOf(a).Name, StatusOf(b).Name);
}

bool TStatusReport::ItemMatches(int row, std::string_view text) const {
    const TIntIDListItem& status = *KeyOf<TIntIDListItem>(row);
    return ContainsText(std::to_string(status.Value) + status.Name, text);
}

std::string TStatusReport::StatusText() const {
    return StatusNoun() + std::to_string(RowCount()) + "    Hits: " + std::to_string(Result().Total);
}

std::vector<TDrillDownItem> TStatusReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"&Hits", HitsReportIndex, true, any},
            {"&Files", AllFilesReportIndex, true, any}};
}

void TStatusReport::AddSelectionFilter(int row, TParamList& params) const {
    params.SetValue("VISITEDSTATUS", std::to_string(KeyOf<TIntIDListItem>(row)->Value));
}

void RegisterStatusReport(TReportRegistry& registry) {
    registry.Register<TStatusReport>();
}

} // namespace qfo
