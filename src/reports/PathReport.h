#pragma once

#include "reports/TableReport.h"

#include <span>

namespace qfo {

class TCsUriStemItem;
class TReportRegistry;

// A row's key of the paths report: a model path (whole paths) or a cut path's run (first or last stems), as
// the report's mode says. Only the report's StemsOf reads it.
struct TPathKey;

// Per visit path: the page and file stems of the session in visit order (PATHINDEX 0), or only its first
// (1) or last (2) PATHCOUNT stems. Whole paths are the model's own; cut paths are made for the report and
// live with its rows (CutPaths.h).
class TPathReport final : public TMadeNameTableReport<TPathKey> {
public:
    static constexpr std::string_view ReportType = "Paths";

    explicit TPathReport(TReportManager& manager);

    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1490; }
    // PATH: the row's stems as a list, which "*" continues where the visit may have gone on.
    void AddSelectionFilter(int row, TParamList& params) const override;
    // The row's tip: one stem a line.
    std::string InfoTip(int row) const;

protected:
    void Compute(TTableResult& result) override;
    // The stems of a row's key: a model path or a cut path.
    std::span<const TCsUriStemItem* const> StemsOf(const TPathKey& key) const;
    std::string NameCell(const TPathKey& key) const override;
    std::string NameCaption() const override { return "Path"; }
    std::string StatusNoun() const override { return "Paths: "; }
};

void RegisterPathReport(TReportRegistry& registry);

} // namespace qfo
