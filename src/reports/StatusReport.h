#pragma once

#include "reports/TableReport.h"

namespace qfo {

class TIntIDListItem;
class TReportRegistry;

// Per status code of the responses: the hits that the pages pass (the one table report that counts hits),
// with the code's description. A code that the status list lacks joins it with an empty description.
class TStatusReport final : public TKeyedTableReport<TIntIDListItem> {
public:
    static constexpr std::string_view ReportType = "Statuses";

    explicit TStatusReport(TReportManager& manager);

    // "Items: " + rows + "    Hits: " + Total.
    std::string StatusText() const override;
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1570; }
    // The code's decimal text followed directly by the description.
    bool ItemMatches(int row, std::string_view text) const override;
    void AddSelectionFilter(int row, TParamList& params) const override;

protected:
    void Compute(TTableResult& result) override;
    // The description.
    std::string_view KeyText(const TIntIDListItem& key) const override;
    // The code.
    std::string NameCell(const TIntIDListItem& key) const override;
    std::string ChartLabel(const TIntIDListItem& key) const override;
    int CompareNames(const TIntIDListItem& a, const TIntIDListItem& b) const override;
    std::string NameCaption() const override { return "Status"; }
    std::string StatusNoun() const override { return "Items: "; }
    int ExtraColumnCount() const override { return 1; }
    std::string ExtraCaption(int) const override { return "Description"; }
    std::string ExtraCell(const TIntIDListItem& key, int) const override { return std::string(KeyText(key)); }
    int CompareExtra(const TIntIDListItem& a, const TIntIDListItem& b, int) const override;
    bool HasGoalColumns() const override { return false; }
};

void RegisterStatusReport(TReportRegistry& registry);

} // namespace qfo
