/*
 * Builds the trend report. Compute reads the VALUE, VALUETYPE and GROUPBY parameters, filters
 * sessions or hits, finds their time range, and chooses a grouping and its TTrendPeriods. It
 * counts the items into per-period buckets in parts side by side, turns totals into shares or
 * daily averages, and makes a row per period with label, averages, goals and a status line.
 * UpdateResult moves that result into the members and sorts the rows, which the table, chart,
 * drill-down and filter methods then read. A row's PeriodNumber keeps its place in time after any
 * sort, and the chart methods index by it.
 */
#include "reports/TrendReport.h"

#include "model/LogItem.h"
#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "model/Session.h"
#include "model/SettingValue.h"
#include "model/TextCompare.h"
#include "model/TimeFormat.h"
#include "platform/Locale.h"
#include "reports/CountInParts.h"
#include "reports/ModelGoalList.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qfo {
namespace {

// The report index for which ChartDrillDownIndex drills into hits; every other trend drills into
// sessions.
constexpr int HitsTrendIndex = 3;

int IntSetting(std::string_view name) {
    return VarToInt(GetRegistryCenter().Values().GetValue(name));
}

// Casting each byte to unsigned char keeps std::tolower's argument in range for bytes above 127,
// so comparisons ignore case byte by byte.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string StatusNumber(double value) {
    return FormatFixed(value, 5, 2, Locale().DecimalSeparator());
}

// Three-way comparison; a NaN compares equal to everything, since both tests fail.
int Compare(double a, double b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The measure of the trend, from VALUE.
enum class TMeasure { None, Visitors, Hits, Bandwidth, Bps };

// Case-insensitive; any other text, empty included, gives None, on which Compute returns with no
// rows.
TMeasure MeasureOf(std::string_view value) {
    const std::string lower = Lower(value);
    if (lower == "visitors")
        return TMeasure::Visitors;
    if (lower == "hits")
        return TMeasure::Hits;
    if (lower == "bandwidth")
        return TMeasure::Bandwidth;
    if (lower == "bps")
        return TMeasure::Bps;
    return TMeasure::None;
}

// Columns 0 to 3 are the fixed ones. From 4 on, each goal takes a pair: the even column is its
// value and the odd one its share of the period's value, so column 7 is goal 1's share. A column
// below 4, or a goal that either row lacks, compares equal.
int ComparePeriods(const TTrendRec& x, const TTrendRec& y, int column) {
    switch (column) {
    case 0:
        return Compare(x.PeriodNumber, y.PeriodNumber);
    case 1:
        return Compare(x.Value, y.Value);
    case 2:
        return Compare(x.Average, y.Average);
    case 3:
        return Compare(x.MovingAverage, y.MovingAverage);
    default:
        break;
    }
    const auto goal = static_cast<std::size_t>((column - 4) / 2);
    if (column < 4 || goal >= x.GoalValues.size() || goal >= y.GoalValues.size())
        return 0;
    if (column % 2 == 0)
        return Compare(x.GoalValues[goal], y.GoalValues[goal]);
    // A period without value comes before the others.
    if (x.Value == 0 || y.Value == 0)
        return Compare(x.Value == 0 ? 0 : 1, y.Value == 0 ? 0 : 1);
    return Compare(x.GoalValues[goal] / x.Value, y.GoalValues[goal] / y.Value);
}

} // namespace

// Named modes win; Default follows the TrendShowValue setting, 1 for totals and 2 for percentages,
// and every other setting or name gives daily averages.
TTrendValueMode TrendValueMode(std::string_view valueType) {
    const int setting = IntSetting("TrendShowValue");
    const bool byDefault = valueType == "Default";
    if (valueType == "Totals" || (byDefault && setting == 1))
        return TTrendValueMode::Totals;
    if (valueType == "Percentages" || (byDefault && setting == 2))
        return TTrendValueMode::Percentages;
    return TTrendValueMode::DailyAverages;
}

// A name's place in the list plus one is its TTrendGrouping code, from GroupDay to GroupHour;
// matching ignores case and an unknown name gives GroupNotSet.
int TrendGroupingCode(std::string_view groupBy) {
    static constexpr std::string_view Names[] = {"day",   "day of week",   "week",
                                                 "month", "month of year", "hour"};
    const std::string lower = Lower(groupBy);
    for (int i = 0; i < 6; ++i)
        if (lower == Names[i])
            return i + 1;
    return GroupNotSet;
}

// A code from the parameters wins, then a TrendGroupBy setting of 1 for days; any other nonzero
// setting gives GroupNotSet back. With setting 0 it takes months unless fewer than 20, then weeks
// unless fewer than 20, then days, or hours when all falls on one day. First and last 59 days
// apart give 2 or 3 months, then 59 / 7 + 1 = 9 weeks, so days.
int ChooseTrendGrouping(int code, TDateTime first, TDateTime last) {
    if (code != GroupNotSet)
        return code;
    const int setting = IntSetting("TrendGroupBy");
    if (setting == 1)
        return GroupDay;
    if (setting != 0)
        return code;
    code = GroupMonth;
    if (TTrendPeriods::CountOf(GroupMonth, first, last) < 20)
        code = GroupWeek;
    if (code == GroupWeek && TTrendPeriods::CountOf(GroupWeek, first, last) < 20)
        code = GroupDay;
    if (code == GroupDay && TTrendPeriods::CountOf(GroupDay, first, last) == 1)
        code = GroupHour;
    return code;
}

// Holds everything Compute makes, so UpdateResult moves it into the members in one place; an early
// return from Compute leaves these defaults.
struct TTrendReport::TComputed {
    std::vector<TTrendRec> Periods;
    int Grouping = GroupNotSet;
    TDateTime First = 0;
    TDateTime Last = 0;
    std::string ChartTitle;
    std::string SeriesTitle;
    std::string Status;
    int MovingAverageCount = 5;
    bool Shown = false;
};

TTrendReport::TTrendReport(TReportManager& manager)
    : TReport(manager) {
    SignInParameterFrame(MakeTrendParameterFrame());
}

namespace {

// Per period: the measure, and for visitors the goals reached.
struct TBuckets {
    std::vector<double> Values;
    std::vector<std::vector<double>> Goals;
    std::vector<double> Weights; // bytes per period, for the speed
    double Total = 0;
};

// The earliest and latest time of the items, in parts side by side; now for no item.
template <class Item, class TimeOf>
void TimeRange(const std::vector<Item*>& items, TimeOf timeOf, TDateTime& first, TDateTime& last) {
    // Any tells whether the part saw an item, so that its first item seeds First and Last instead
    // of being compared with 0.
    struct TRange {
        TDateTime First = 0;
        TDateTime Last = 0;
        bool Any = false;
    };
    const std::vector<TRange> parts = CountInParts<TRange>(
        items.size(), [] { return TRange(); },
        [&](TRange& range, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const auto [start, stop] = timeOf(*items[i]);
                range.First = range.Any ? std::min(range.First, start) : start;
                range.Last = range.Any ? std::max(range.Last, stop) : stop;
                range.Any = true;
            }
        });
    // first and last stay at Now() only when no parts come back; otherwise the first part replaces
    // them and later parts widen them.
    first = last = Now();
    bool any = false;
    for (const TRange& range : parts) {
        first = any ? std::min(first, range.First) : range.First;
        last = any ? std::max(last, range.Last) : range.Last;
        any = true;
    }
}

// Counts the items into the buckets in parts side by side, each part with buckets of the same shape; add
// counts one item into a part's buckets.
template <class Item, class Add>
void FillBuckets(const std::vector<Item*>& items, TBuckets& buckets, Add add) {
    // Each part starts with zeroed values and weights of the same length; Goals is copied, and it
    // is zero because Compute fills the buckets right after MakePeriods has reset them.
    const auto makePart = [&buckets] {
        TBuckets part;
        part.Values.assign(buckets.Values.size(), 0);
        part.Weights.assign(buckets.Weights.size(), 0);
        part.Goals = buckets.Goals;
        return part;
    };
    const std::vector<TBuckets> parts = CountInParts<TBuckets>(
        items.size(), makePart, [&](TBuckets& part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                add(part, *items[i]);
        });
    // Parts fill only their own buckets, with nothing shared; they are summed here one after
    // another once CountInParts has returned them.
    for (const TBuckets& part : parts) {
        for (std::size_t p = 0; p < part.Values.size(); ++p) {
            buckets.Values[p] += part.Values[p];
            buckets.Weights[p] += part.Weights[p];
            for (std::size_t k = 0; k < part.Goals[p].size(); ++k)
                buckets.Goals[p][k] += part.Goals[p][k];
        }
        buckets.Total += part.Total;
    }
}

} // namespace

namespace {

// The chart's and the series' titles of the measure shown as the mode asks.
void SetTitles(TMeasure measure, TTrendValueMode mode, std::string& chartTitle, std::string& seriesTitle) {
    // Rows follow the measure (sessions, hits, bandwidth), and the column is the mode's value used
    // as an index; Bps has one title for every mode.
    static constexpr std::string_view Titles[3][3] = {
        {"Average sessions per day", "Total sessions", "Percentage of sessions"},
        {"Average hits per day", "Total hits", "Percentage of hits"},
        {"Bandwidth [average MB per day]", "Total bandwidth [MB]", "Bandwidth percentage"}};
    const auto modeIndex = static_cast<std::size_t>(mode);
    switch (measure) {
    case TMeasure::Visitors:
        chartTitle = Titles[0][modeIndex];
        seriesTitle = "Sessions  ";
        break;
    case TMeasure::Hits:
        chartTitle = Titles[1][modeIndex];
        seriesTitle = "Hits  ";
        break;
    case TMeasure::Bandwidth:
        chartTitle = Titles[2][modeIndex];
        seriesTitle = "Bandwidth  ";
        break;
    default:
        chartTitle = "Bandwidth [average KB per second]";
        seriesTitle = "KB/sec  ";
        break;
    }
}

// The periods from first to last in the grouping of the code (or the one chosen for the range), and empty
// buckets for them: with a count per goal when goalCount is not 0.
std::unique_ptr<TTrendPeriods> MakePeriods(int code, TDateTime first, TDateTime last, std::size_t goalCount,
                                           int& grouping, TBuckets& buckets) {
    // The grouping is chosen from the whole time range before the periods exist; the bucket count
    // is the periods' Count, which raises when the grouping is still not set.
    grouping = ChooseTrendGrouping(code, first, last);
    auto periods = std::make_unique<TTrendPeriods>(grouping, first, last);
    const auto count = static_cast<std::size_t>(periods->Count());
    buckets.Values.assign(count, 0);
    buckets.Weights.assign(count, 0);
    buckets.Goals.assign(count, std::vector<double>(goalCount));
    return periods;
}

// Sessions by their start, and the goals they reached.
void CountSessions(const std::vector<TSessionItem*>& sessions, const TTrendPeriods& periods,
                   TBuckets& buckets) {
    // Goal k counts once per session whose flag k is set; the loop stops at the shorter of the
    // goal list and the flags, leaving later goals at zero.
    FillBuckets(sessions, buckets, [&](TBuckets& part, const TSessionItem& session) {
        const auto p = static_cast<std::size_t>(periods.PeriodOf(session.StartTime));
        part.Values[p] += 1;
        part.Total += 1;
        std::vector<double>& goals = part.Goals[p];
        for (std::size_t k = 0; k < goals.size() && k < session.GoalFlags.size(); ++k)
            goals[k] += session.GoalFlags[static_cast<std::uint32_t>(k)] ? 1 : 0;
    });
}

// Hits, megabytes or the speed weighed by bytes, by the time of the hit.
void CountHits(const std::vector<TLogItem*>& hits, TMeasure measure, const TTrendPeriods& periods,
               TBuckets& buckets) {
    // Hits add 1 to the value and the total, and bandwidth adds bytes. Bps adds bytes times speed
    // and weighs by bytes, skipping hits whose TimeTaken is not above 0.
    FillBuckets(hits, buckets, [&](TBuckets& part, const TLogItem& hit) {
        const auto p = static_cast<std::size_t>(periods.PeriodOf(hit.Time));
        const auto bytes = static_cast<double>(hit.GetBytes());
        if (measure == TMeasure::Hits) {
            part.Values[p] += 1;
            part.Total += 1;
        } else if (measure == TMeasure::Bandwidth) {
            part.Values[p] += bytes;
        } else if (hit.TimeTaken > 0) {
            // Dividing by the summed bytes later gives the byte-weighted mean speed: 1000 bytes in
            // 1 and 3000 bytes in 2 give (1000 * 1000 + 3000 * 1500) / 4000 = 1375.
            part.Values[p] += bytes * (bytes / hit.TimeTaken);
            part.Weights[p] += bytes;
        }
    });
    // Bandwidth becomes megabytes only after the parts are merged, and the total is summed from
    // the converted values.
    if (measure == TMeasure::Bandwidth)
        for (double& value : buckets.Values) {
            value /= 1048576.0;
            buckets.Total += value;
        }
    if (measure == TMeasure::Bps)
        for (std::size_t p = 0; p < buckets.Values.size(); ++p)
            buckets.Values[p] = buckets.Weights[p] > 0.0001 ? buckets.Values[p] / buckets.Weights[p] : 0;
}

// Totals become shares of the whole, or averages per day of each period.
void ApplyValueMode(TTrendValueMode mode, const TTrendPeriods& periods, TBuckets& buckets) {
    // Totals mode leaves the values as counted; Compute never calls this for Bps.
    if (mode == TTrendValueMode::Percentages) {
        for (std::size_t p = 0; p < buckets.Values.size(); ++p) {
            // Goals become shares of their own period's value, so this must run before that value
            // is replaced by its share of Total.
            for (double& goal : buckets.Goals[p])
                goal = buckets.Values[p] != 0 ? goal / buckets.Values[p] * 100 : 0;
            buckets.Values[p] = buckets.Total != 0 ? buckets.Values[p] / buckets.Total * 100 : 0;
        }
    } else if (mode == TTrendValueMode::DailyAverages) {
        const std::vector<int> days = periods.DaysOfEachPeriod();
        for (std::size_t p = 0; p < buckets.Values.size(); ++p) {
            // days[p] is at least 1, so the division is defined; a week period holding 3 days of
            // the range divides by 3, not 7.
            buckets.Values[p] /= days[p];
            for (double& goal : buckets.Goals[p])
                goal /= days[p];
        }
    }
}

// Day periods show their day, and week and month periods their first and last day; weekdays and
// months pass p + 1 to the locale's names.
std::string PeriodLabel(int grouping, const TTrendPeriods& periods, int p) {
    switch (grouping) {
    case GroupDay:
        return DayAndDateToStr(periods.Bound(p, false));
    case GroupDayOfWeek:
        return Locale().LongDayName(p + 1);
    case GroupMonthOfYear:
        return Locale().LongMonthName(p + 1);
    case GroupHour:
        return std::to_string(p) + "h";
    default:
        return DayAndDateToStr(periods.Bound(p, false)) + " - " + DayAndDateToStr(periods.Bound(p, true));
    }
}

// The smallest, largest and summed value of the periods.
struct TValueSpread {
    double Sum = 0;
    double Minimum = 0;
    double Maximum = 0;
};

// A row per period: its label, value, goals and, for day, week and month lines, the running and the moving
// average over width periods.
TValueSpread MakeRows(const TBuckets& buckets, const TTrendPeriods& periods, int grouping, int width,
                      std::vector<TTrendRec>& rows) {
    const int count = periods.Count();
    // Running and moving averages are made only for day, week and month, whose periods follow each
    // other in time; the other rows show - there.
    const bool lines = grouping == GroupDay || grouping == GroupWeek || grouping == GroupMonth;
    TValueSpread spread;
    rows.resize(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        TTrendRec& rec = rows[static_cast<std::size_t>(p)];
        const double value = buckets.Values[static_cast<std::size_t>(p)];
        rec.PeriodNumber = p;
        rec.Value = value;
        rec.Label = PeriodLabel(grouping, periods, p);
        spread.Sum += value;
        spread.Minimum = p == 0 ? value : std::min(spread.Minimum, value);
        spread.Maximum = p == 0 ? value : std::max(spread.Maximum, value);
        rec.ValueText = FormatGrouped(value);
        rec.AverageText = rec.MovingAverageText = "-";
        if (lines) {
            // The running average is the mean of values 0 to p.
            rec.Average = spread.Sum / (p + 1);
            rec.AverageText = FormatGrouped(rec.Average);
            // The moving average starts once a whole window exists: with width 5, row 4 is the
            // first to get one, the mean of values 0 to 4.
            if (p >= width - 1) {
                double window = 0;
                for (int q = p - width + 1; q <= p; ++q)
                    window += buckets.Values[static_cast<std::size_t>(q)];
                rec.MovingAverage = window / width;
                rec.MovingAverageText = FormatGrouped(rec.MovingAverage);
            }
        }
        rec.GoalValues = buckets.Goals[static_cast<std::size_t>(p)];
        for (double goal : rec.GoalValues) {
            rec.GoalValueTexts.push_back(FormatGrouped(goal));
            rec.GoalShareTexts.push_back(PercentToStr(goal, value, 2));
        }
    }
    return spread;
}

// The status line: mean, standard deviation, minimum and maximum of the period values.
std::string StatusOf(const std::vector<TTrendRec>& rows, const TValueSpread& spread, double mean) {
    // Population deviation, dividing by the number of rows: values 2 and 4 with mean 3 give
    // sqrt((1 + 1) / 2) = 1.
    double squares = 0;
    for (const TTrendRec& rec : rows)
        squares += (mean - rec.Value) * (mean - rec.Value);
    const double deviation = rows.empty() ? 0 : std::sqrt(squares / static_cast<double>(rows.size()));
    return "Average: " + StatusNumber(mean) + "    Std. Deviation: " + StatusNumber(deviation) +
           "    Min: " + StatusNumber(spread.Minimum) + "    Max: " + StatusNumber(spread.Maximum);
}

} // namespace

void TTrendReport::Compute(TComputed& made) {
    // The parameters are read before the None check; with an unknown VALUE nothing else is set,
    // not even the titles or goalNames_.
    const TMeasure measure = MeasureOf(Params.Value("VALUE"));
    const TTrendValueMode mode = TrendValueMode(Params.Value("VALUETYPE"));
    const int code = TrendGroupingCode(Params.Value("GROUPBY"));
    const std::vector<std::string> goalNames = ModelGoalNames(Model());
    if (measure == TMeasure::None)
        return;
    SetTitles(measure, mode, made.ChartTitle, made.SeriesTitle);

    TBuckets buckets;
    std::unique_ptr<TTrendPeriods> periods;
    if (measure == TMeasure::Visitors) {
        std::vector<TSessionItem*> sessions;
        ComputeAside([&] { sessions = GetParameterFrame().FilterModelSessions(); });
        BeginProgress(static_cast<std::int64_t>(sessions.size() / 100), 1);
        ComputeAside([&] {
            TimeRange(
                sessions,
                [model = Model()](TSessionItem& s) {
                    return std::pair(s.StartTime, s.GetLastHitTime(*model));
                },
                made.First, made.Last);
            // The periods can only be made once the time range is known, so both run in the same
            // ComputeAside call as the counting.
            periods = MakePeriods(code, made.First, made.Last, goalNames.size(), made.Grouping, buckets);
            CountSessions(sessions, *periods, buckets);
        });
        // The parts ran side by side; the steps follow them.
        StepProgressOver(sessions.size());
        EndProgress();
    } else {
        std::vector<TLogItem*> hits;
        ComputeAside([&] { hits = GetParameterFrame().FilterModelHits(); });
        BeginProgress(static_cast<std::int64_t>(hits.size() / 100), 1);
        ComputeAside([&] {
            TimeRange(
                hits, [](const TLogItem& hit) { return std::pair(hit.Time, hit.Time); }, made.First,
                made.Last);
            periods = MakePeriods(code, made.First, made.Last, 0, made.Grouping, buckets);
            CountHits(hits, measure, *periods, buckets);
        });
        StepProgressOver(hits.size());
    }
    EndProgress();
    // Bps values are already mean speeds, so neither shares nor daily averages apply to them.
    if (measure != TMeasure::Bps)
        ApplyValueMode(mode, *periods, buckets);

    // The moving average's width, written back so that the parameters show it.
    const int count = periods->Count();
    // Without the parameter, the width is a tenth of the periods but never below 5: 120 days give
    // 12, 30 days give 5.
    const int width = std::max(Params.IntValue("MOVINGAVERAGECOUNT", count / 10), 5);
    Params.SetValue("MOVINGAVERAGECOUNT", std::to_string(width));
    made.MovingAverageCount = width;

    const TValueSpread spread = MakeRows(buckets, *periods, made.Grouping, width, made.Periods);
    const double mean = count > 0 ? spread.Sum / count : 0;
    made.Status = StatusOf(made.Periods, spread, mean);
    // The chart shows only when there are periods, a positive mean and a positive maximum.
    made.Shown = count > 0 && mean > 0 && spread.Maximum > 0;
    goalNames_ = goalNames;
}

void TTrendReport::UpdateResult() {
    TReport::UpdateResult();
    // valueMode_ comes from the same VALUETYPE parameter as Compute's mode; AxisFormat reads it.
    valueMode_ = TrendValueMode(Params.Value("VALUETYPE"));
    TComputed made;
    Compute(made);
    periods_ = std::move(made.Periods);
    grouping_ = made.Grouping;
    first_ = made.First;
    last_ = made.Last;
    chartTitle_ = std::move(made.ChartTitle);
    seriesTitle_ = std::move(made.SeriesTitle);
    status_ = std::move(made.Status);
    movingAverageCount_ = made.MovingAverageCount;
    shown_ = made.Shown;
    ApplySort();
    // Also the periods of a trend that shows none keep their order.
    std::stable_sort(periods_.begin(), periods_.end(), [this](const TTrendRec& a, const TTrendRec& b) {
        // A negative SortDirection flips the comparison for descending order; rows that compare
        // equal keep their period order.
        const int compared = ComparePeriods(a, b, SortColumn);
        return SortDirection < 0 ? compared > 0 : compared < 0;
    });
    if (TReportView* frame = GetReportFrame())
        frame->ResultChanged();
}

bool TTrendReport::LinesActive() const {
    return grouping_ == GroupDay || grouping_ == GroupWeek || grouping_ == GroupMonth;
}

// The percent axis is used only in percentage mode and when VALUE is not exactly Bps; unlike
// MeasureOf, this test is case-sensitive. TimeChart takes the trailing % as its percent flag.
std::string TTrendReport::AxisFormat() const {
    return valueMode_ == TTrendValueMode::Percentages && Params.Value("VALUE") != "Bps" ? "##0.## %"
                                                                                        : "#,##0.##";
}

int TTrendReport::ChartDrillDownIndex() const {
    return GetReportIndex() == HitsTrendIndex ? HitsReportIndex : SessionsReportIndex;
}

std::vector<TDrillDownItem> TTrendReport::DrillDownItems(int selected) const {
    return {{drillIndex_ == HitsReportIndex ? "&Hits" : "&Sessions", drillIndex_, true, selected >= 0}};
}

// Same layout as ComparePeriods: after the four fixed columns, even columns name a goal and odd
// ones are its % share; a goal beyond the names gets an empty caption.
std::string TTrendReport::ColumnCaption(int column) const {
    static constexpr std::string_view Fixed[] = {"Period", "Value", "Average", "Moving Avg."};
    if (column >= 0 && column < 4)
        return std::string(Fixed[column]);
    const int goal = (column - 4) / 2;
    if (column % 2 == 1)
        return "%";
    return goal < static_cast<int>(goalNames_.size()) ? goalNames_[static_cast<std::size_t>(goal)] : "";
}

std::string TTrendReport::CellText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(periods_.size()))
        return {};
    const TTrendRec& rec = periods_[static_cast<std::size_t>(row)];
    switch (column) {
    case 0:
        return rec.Label;
    case 1:
        return rec.ValueText;
    case 2:
        return rec.AverageText;
    case 3:
        return rec.MovingAverageText;
    default:
        break;
    }
    const auto goal = static_cast<std::size_t>((column - 4) / 2);
    if (column < 4 || goal >= rec.GoalValueTexts.size())
        return {};
    return column % 2 == 0 ? rec.GoalValueTexts[goal] : rec.GoalShareTexts[goal];
}

int TTrendReport::CompareRows(int a, int b, int column) const {
    return ComparePeriods(periods_[static_cast<std::size_t>(a)], periods_[static_cast<std::size_t>(b)],
                          column);
}

bool TTrendReport::ItemMatches(int row, std::string_view text) const {
    return row >= 0 && row < static_cast<int>(periods_.size()) &&
           ContainsText(periods_[static_cast<std::size_t>(row)].Label, text);
}

// Entries are placed by PeriodNumber, so the chart keeps time order however the rows are sorted,
// and each entry keeps its row to lead back to the table.
std::vector<TChartEntry> TTrendReport::ChartEntries() const {
    std::vector<TChartEntry> entries(periods_.size());
    for (std::size_t row = 0; row < periods_.size(); ++row) {
        const TTrendRec& rec = periods_[row];
        entries[static_cast<std::size_t>(rec.PeriodNumber)] = {rec.Label, rec.Value, static_cast<int>(row)};
    }
    return entries;
}

std::optional<TTimeChart> TTrendReport::TimeChart() const {
    TTimeChart chart{seriesTitle_, AxisFormat().ends_with('%'), {}};
    const std::size_t count = periods_.size();
    const auto line = [count](TChartLineKind kind, int goal, std::string title) {
        return TChartLine{kind, goal, std::move(title), std::vector<std::optional<double>>(count)};
    };
    if (LinesActive()) {
        chart.Lines.push_back(line(TChartLineKind::Average, 0, "Average"));
        chart.Lines.push_back(line(TChartLineKind::MovingAverage, 0, "Moving Avg."));
    }
    const int goals = GoalLineCount();
    for (int goal = 0; goal < goals; ++goal)
        chart.Lines.push_back(line(TChartLineKind::Goal, goal,
                                   goal < static_cast<int>(goalNames_.size())
                                       ? goalNames_[static_cast<std::size_t>(goal)]
                                       : std::string()));
    // Points are placed by PeriodNumber, as in ChartEntries, so a sorted table still draws in time
    // order.
    for (const TTrendRec& rec : periods_) {
        const auto bar = static_cast<std::size_t>(rec.PeriodNumber);
        for (TChartLine& drawn : chart.Lines) {
            switch (drawn.Kind) {
            case TChartLineKind::Average:
                drawn.Values[bar] = rec.Average;
                break;
            case TChartLineKind::MovingAverage:
                // Before a whole window of periods the moving average has no point.
                if (bar + 1 >= static_cast<std::size_t>(movingAverageCount_))
                    drawn.Values[bar] = rec.MovingAverage;
                break;
            case TChartLineKind::Goal:
                drawn.Values[bar] = rec.GoalValues[static_cast<std::size_t>(drawn.Goal)];
                break;
            }
        }
    }
    return chart;
}

void TTrendReport::AddSelectionFilter(int row, TParamList& params) const {
    if (row < 0 || row >= static_cast<int>(periods_.size()))
        return;
    // Weekday and month numbers go out counted from 1, and an hour as the range from the period's
    // hour to the next.
    const int period = periods_[static_cast<std::size_t>(row)].PeriodNumber;
    switch (grouping_) {
    case GroupDayOfWeek:
        params.SetValue("DAYOFWEEK", std::to_string(period + 1));
        return;
    case GroupMonthOfYear:
        params.SetValue("MONTHOFYEAR", std::to_string(period + 1));
        return;
    case GroupHour:
        params.SetValue("FROMHOUR", std::to_string(period));
        params.SetValue("TOHOUR", std::to_string(period + 1));
        return;
    case GroupDay:
    case GroupWeek:
    case GroupMonth: {
        // The periods are rebuilt from the stored range and grouping, so Bound gives the same days
        // as when the rows were made.
        const TTrendPeriods periods(grouping_, first_, last_);
        params.SetValue("DATEFILTERTYPE", "range");
        params.SetValue("BEGINDATE", Locale().FormatShortDate(periods.Bound(period, false)));
        params.SetValue("ENDDATE", Locale().FormatShortDate(periods.Bound(period, true)));
        return;
    }
    default:
        return;
    }
}

// Registers a factory under ReportType that makes a new trend report for a manager.
void RegisterTrendReport(TReportRegistry& registry) {
    registry.Register(std::string(TTrendReport::ReportType),
                      [](TReportManager& manager) { return std::make_unique<TTrendReport>(manager); });
}

} // namespace qfo
