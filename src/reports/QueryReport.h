#pragma once

#include "model/TextItem.h"
#include "reports/TableReport.h"

namespace qfo {

class TReportRegistry;

// Per query string (or, opened from the tree's "Query Parts" node, per query part): the sessions whose
// filtered hits requested it and the bytes of those hits.
class TQueryReport final : public TKeyedTableReport<TTextItem> {
public:
    static constexpr std::string_view ReportType = "Queries";

    explicit TQueryReport(TReportManager& manager);

    bool PartsMode() const { return Mode() == Parts; }
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return PartsMode() ? 1780 : 1410; }
    void AddSelectionFilter(int row, TParamList& params) const override;

protected:
    void Compute(TTableResult& result) override;
    // A query or a query part, by the mode.
    std::string_view KeyText(const TTextItem& key) const override { return key.Text; }
    std::string NameCaption() const override { return PartsMode() ? "Query Part" : "Query"; }
    std::string StatusNoun() const override { return PartsMode() ? "Query Parts: " : "Queries: "; }

private:
    enum { Queries, Parts };
};

void RegisterQueryReport(TReportRegistry& registry);

} // namespace qfo
