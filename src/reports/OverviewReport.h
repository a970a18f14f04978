#pragma once

#include "platform/DateTime.h"
#include "reports/Report.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qfo {

class TReportRegistry;

// The figures of the overview over the filtered sessions.
struct TOverviewFigures {
    std::int64_t Sessions = 0;       // N
    TDateTime First = 0;             // start of the first session
    TDateTime Last = 0;              // last hit of the last session
    std::int64_t Hits = 0;           // H
    std::int64_t Pages = 0;          // P: distinct pages per session, summed
    std::int64_t Files = 0;          // F: distinct files per session, summed
    std::int64_t WithPages = 0;      // Q: sessions with at least one page
    std::int64_t Bounces = 0;        // B: exactly one page and no file
    std::int64_t Clients = 0;        // C
    double Megabytes = 0;            // M
    double Speed = 0;                // S: KB/s, averaged over sessions with a speed
    double Duration = 0;             // T: days, summed
    std::vector<std::int64_t> Goals; // G: sessions that reached each goal

    double Span() const { return Last - First; }
};

// A two-column summary of the filtered sessions: 29 fixed rows under section headings, then one row per goal.
class TOverviewReport final : public TReport {
public:
    static constexpr std::string_view ReportType = "OverviewReport";
    static constexpr int FixedRowCount = 29;

    explicit TOverviewReport(TReportManager& manager);

    void UpdateResult() override;

    int RowCount() const override { return rowCount_; }
    int ColumnCount() const override { return 2; }
    std::string ColumnCaption(int column) const override { return (void)column, std::string(); }
    std::string CellText(int row, int column) const override;
    bool ItemMatches(int row, std::string_view text) const override { return (void)row, (void)text, false; }
    // A goal row drills down by the goal's definition; the other rows add nothing.
    void AddSelectionFilter(int row, TParamList& params) const override;
    // Section rows as they are, the others indented by four blanks.
    std::string ClipboardText(int maxLines) const override;

    TRowMark RowMark(int row) const override {
        return IsSectionRow(row) ? TRowMark::Section : TRowMark::Plain;
    }
    // Only a goal row drills down.
    bool IsLinkRow(int row) const override { return IsGoalRow(row); }

    static bool IsSectionRow(int row);
    static bool IsGoalRow(int row) { return row >= FixedRowCount; }
    const TOverviewFigures& Figures() const { return figures_; }

private:
    std::string ValueText(int row) const;

    TOverviewFigures figures_;
    int rowCount_ = 0;
};

void RegisterOverviewReport(TReportRegistry& registry);

} // namespace qfo
