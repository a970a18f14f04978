#pragma once

#include "reports/Report.h"
#include "reports/ReportIndex.h"
#include "reports/TrendPeriods.h"

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TReportRegistry;

// How trend values are shown.
enum class TTrendValueMode { DailyAverages, Totals, Percentages };

// One period of a trend.
struct TTrendRec {
    std::string Label;
    double Value = 0;
    double Average = 0;       // of the periods up to this one
    double MovingAverage = 0; // of the last MovingAverageCount periods up to this one
    std::vector<double> GoalValues;
    int PeriodNumber = 0; // position in time order
    std::string ValueText;
    std::string AverageText;       // "-" where the average line has no point
    std::string MovingAverageText; // "-" where the moving-average line has no point
    std::vector<std::string> GoalValueTexts;
    std::vector<std::string> GoalShareTexts;
};

// One measure ("Visitors", "Hits", "Bandwidth", "Bps" in VALUE) per period of time, with the average and the
// moving average of the values and, for visitors, one line per goal.
class TTrendReport final : public TReport {
public:
    static constexpr std::string_view ReportType = "TrendReport";

    explicit TTrendReport(TReportManager& manager);

    void UpdateResult() override;

    // No rows while the trend has nothing to show (no period, or a mean or maximum of 0).
    int RowCount() const override { return shown_ ? static_cast<int>(periods_.size()) : 0; }
    int ColumnCount() const override { return 4 + 2 * GoalLineCount(); }
    std::string ColumnCaption(int column) const override;
    std::string CellText(int row, int column) const override;
    int CompareRows(int a, int b, int column) const override;
    // The period label contains the text, ignoring case.
    bool ItemMatches(int row, std::string_view text) const override;
    // The bars in time order, each naming the row that shows its period.
    std::vector<TChartEntry> ChartEntries() const override;
    // The average lines for days, weeks and months, and one line per goal.
    std::optional<TTimeChart> TimeChart() const override;
    // The keys of the row's period: a date range, a weekday, a month or an hour window.
    void AddSelectionFilter(int row, TParamList& params) const override;
    std::string StatusText() const override { return status_; }

    // The periods in the order the list shows them.
    const std::vector<TTrendRec>& Periods() const { return periods_; }
    int GoalLineCount() const {
        return periods_.empty() ? 0 : static_cast<int>(periods_[0].GoalValues.size());
    }
    int Grouping() const { return grouping_; }
    TTrendValueMode ValueMode() const { return valueMode_; }
    int MovingAverageCount() const { return movingAverageCount_; }
    // Whether the average and moving-average lines show: for days, weeks and months.
    bool LinesActive() const;
    const std::string& ChartTitle() const { return chartTitle_; }
    const std::string& SeriesTitle() const { return seriesTitle_; }
    // The left axis' format: "##0.## %" for percentages, else "#,##0.##".
    std::string AxisFormat() const;
    // The report a click on a bar opens: the hits for the hits trend node, else the sessions.
    int ChartDrillDownIndex() const;
    // "&Sessions", until a right click on the chart makes it the chart's drill-down ("&Hits" in the hits
    // trend).
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    void ChartMenuRequested() override { drillIndex_ = ChartDrillDownIndex(); }

private:
    struct TComputed;
    void Compute(TComputed& made);

    std::vector<TTrendRec> periods_;
    std::vector<std::string> goalNames_;
    int grouping_ = GroupNotSet;
    TDateTime first_ = 0;
    TDateTime last_ = 0;
    TTrendValueMode valueMode_ = TTrendValueMode::DailyAverages;
    int movingAverageCount_ = 5;
    std::string chartTitle_;
    std::string seriesTitle_;
    std::string status_;
    bool shown_ = false;
    int drillIndex_ = SessionsReportIndex;
};

// The value mode of VALUETYPE, where "Default" follows the setting "TrendShowValue".
TTrendValueMode TrendValueMode(std::string_view valueType);
// The grouping code of GROUPBY (any case); 0 for anything else.
int TrendGroupingCode(std::string_view groupBy);
// The grouping a trend uses: an explicit one stays; otherwise by the setting "TrendGroupBy": "By day", or
// the smart choice of months, weeks, days or, for one day, hours.
int ChooseTrendGrouping(int code, TDateTime first, TDateTime last);

void RegisterTrendReport(TReportRegistry& registry);

} // namespace qfo
