#pragma once

#include "reports/TableReport.h"

namespace qfo {

class TCsUriStemItem;
class TReportRegistry;

// Per requested stem, directory or file type (by VALUE): the sessions that requested it and the bytes of
// those hits. In stem mode VALUE "Pages", "Files" or "Images" keeps only sessions and stems of that kind;
// HITLEVEL "1" counts only the hits that the pages pass. The page-tagging image never counts.
class TFileReport final : public TKeyedTableReport<TCsUriStemItem> {
public:
    static constexpr std::string_view ReportType = "Files";
    enum TMode { AllStems, Pages, Files, Images, Directories, FileTypes };

    explicit TFileReport(TReportManager& manager);

    TMode FileMode() const { return static_cast<TMode>(Mode()); }
    std::string CellText(int row, int column) const override;
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override;
    // Directory mode: what lies directly in the directory; file-type mode: the stems of that type; else the
    // stem.
    void AddSelectionFilter(int row, TParamList& params) const override;
    // What "Add to Global Filters" starts from for the row: its text and whether it is a stem, a directory
    // or a file type.
    std::string_view RowText(int row) const;
    int FilterKind() const;

protected:
    void Compute(TTableResult& result) override;
    std::string_view KeyText(const TCsUriStemItem& key) const override;
    std::string NameCaption() const override { return "File"; }
    std::string StatusNoun() const override;
};

void RegisterFileReport(TReportRegistry& registry);

} // namespace qfo
