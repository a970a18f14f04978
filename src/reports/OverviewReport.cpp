/*
 * Builds the overview report. UpdateResult filters the model's sessions through the standard
 * parameter frame, and CalculateOverview counts them in parts. Each part sums its sessions into a
 * TOverviewPart, and the parts are then merged into one TOverviewFigures. The speed average and
 * the distinct client count are finished only after merging, from the summed speeds and a joined
 * bit set of client serials. CellText and ValueText then read the stored figures row by row:
 * captions come from a fixed table, values are worked out per row, and the rows past the fixed
 * ones show the goals.
 */
#include "reports/OverviewReport.h"

#include "model/DomainItem.h"
#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/Session.h"
#include "model/TimeFormat.h"
#include "platform/Locale.h"
#include "reports/CountInParts.h"
#include "reports/FetchSessionsAhead.h"
#include "reports/ModelGoalList.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportRegistry.h"

#include <algorithm>
#include <array>
#include <bit>

namespace qfo {
namespace {

// Indexed by row, so the order must match the cases of ValueText and the rows of IsSectionRow.
// Heading rows have no case there, and default gives them an empty value because their goal index
// is negative.
constexpr std::array<std::string_view, TOverviewReport::FixedRowCount> Captions{
    "Dates covered",
    "Start date",
    "End date",
    "Total time",
    "Sessions and Hits",
    "Total sessions",
    "Average sessions per day",
    "Total hits",
    "Average hits per day",
    "Average hits per session",
    "Page views and Downloads",
    "Total different pages viewed",
    "Average different pages viewed per session",
    "Total different files downloaded",
    "Average different files downloaded per session",
    "Bounces (exactly one / at least one page)",
    "Visitors",
    "Total visitor IP addresses",
    "Average sessions per IP address",
    "Average visitors at one moment",
    "Bandwidth",
    "Total bandwidth",
    "Average bandwidth per second",
    "Average bandwidth per session",
    "Average bandwidth per hit",
    "Time spent",
    "Total time spent",
    "Average time spent per session",
    "Goals",
};

// Two decimals, with the locale's decimal separator.
std::string Fixed2(long double value) {
    return FormatFixed(static_cast<double>(value), 15, 2, Locale().DecimalSeparator());
}

std::string Ratio(long double dividend, long double divisor) {
    return Fixed2(SafeDivide(dividend, divisor));
}

std::string LongDateTime(TDateTime value) {
    return Locale().FormatLongDate(value) + " " + Locale().FormatLongTime(value);
}

// The speed counts when it exceeds 0 by more than this.
constexpr double SpeedThreshold = 0.001;

// What one part of the sessions sums.
struct TOverviewPart {
    TOverviewFigures Figures;
    double SpeedSum = 0;
    std::int64_t Speeds = 0;
    // The clients of the part's sessions, a bit by serial: the parts' sets joined count each client once.
    std::vector<std::uint64_t> ClientsSeen;
};

// Sets bit serial%64 of word serial/64, growing the vector at least by doubling. For example,
// serial 130 on an empty vector sets bit 2 of word 2 and sizes the vector to 3.
void MarkClient(std::uint32_t serial, std::vector<std::uint64_t>& seen) {
    const std::size_t word = serial / 64;
    if (word >= seen.size())
        seen.resize(std::max(word + 1, seen.size() * 2));
    seen[word] |= std::uint64_t{1} << (serial % 64);
}

void AddSession(const TQuarryModel& model, TSessionItem& session, TOverviewPart& part) {
    TOverviewFigures& figures = part.Figures;
    const TDateTime last = session.GetLastHitTime(model);
    // The first session of a part sets First and Last outright, since the zero defaults would
    // otherwise win the min.
    figures.First = figures.Sessions == 0 ? session.StartTime : std::min(figures.First, session.StartTime);
    figures.Last = figures.Sessions == 0 ? last : std::max(figures.Last, last);
    ++figures.Sessions;
    figures.Hits += session.Hits.Count();
    // Bytes become megabytes by dividing by 1048576.
    figures.Megabytes += static_cast<double>(session.GetBytes()) / 1048576.0;
    // Only speeds above the threshold are summed and counted, so sessions without a measurable
    // speed do not pull the average toward 0.
    if (const double speed = session.GetSpeed(); speed > SpeedThreshold) {
        part.SpeedSum += speed;
        ++part.Speeds;
    }
    figures.Duration += session.GetDuration(model);
    const int pages = session.GetPageCount();
    const int files = session.GetFileCount();
    figures.Pages += pages;
    figures.Files += files;
    // For example, one page and two files counts toward WithPages but is no bounce; one page and
    // no file counts toward both.
    figures.WithPages += pages > 0 ? 1 : 0;
    figures.Bounces += pages == 1 && files == 0 ? 1 : 0;
    // Bounded by both sizes, so a session with fewer flags than goals adds nothing for the goals
    // it lacks.
    for (std::size_t k = 0; k < figures.Goals.size() && k < session.GoalFlags.size(); ++k)
        figures.Goals[k] += session.GoalFlags[static_cast<std::uint32_t>(k)] ? 1 : 0;
    MarkClient(session.Client->Serial, part.ClientsSeen);
}

// Adds a later part's sums to the figures.
void Merge(const TOverviewPart& from, TOverviewPart& into) {
    const TOverviewFigures& part = from.Figures;
    TOverviewFigures& figures = into.Figures;
    // An empty part is skipped so that its zero First and Last never enter the min and max.
    if (part.Sessions == 0)
        return;
    figures.First = figures.Sessions == 0 ? part.First : std::min(figures.First, part.First);
    figures.Last = figures.Sessions == 0 ? part.Last : std::max(figures.Last, part.Last);
    figures.Sessions += part.Sessions;
    figures.Hits += part.Hits;
    figures.Megabytes += part.Megabytes;
    figures.Duration += part.Duration;
    figures.Pages += part.Pages;
    figures.Files += part.Files;
    figures.WithPages += part.WithPages;
    figures.Bounces += part.Bounces;
    // Every part comes from makePart with the same goal count, so both Goals vectors have the same
    // length.
    for (std::size_t k = 0; k < figures.Goals.size(); ++k)
        figures.Goals[k] += part.Goals[k];
    into.SpeedSum += from.SpeedSum;
    into.Speeds += from.Speeds;
    // The sets may differ in length; OR-ing them counts a client seen in several parts only once.
    if (into.ClientsSeen.size() < from.ClientsSeen.size())
        into.ClientsSeen.resize(from.ClientsSeen.size());
    for (std::size_t word = 0; word < from.ClientsSeen.size(); ++word)
        into.ClientsSeen[word] |= from.ClientsSeen[word];
}

// Sums the figures over the sessions of the model, in parts side by side (each session's cached figures are
// its own).
TOverviewFigures CalculateOverview(const TQuarryModel* model, const std::vector<TSessionItem*>& sessions,
                                   int goalCount) {
    // A negative goal count gives an empty Goals vector.
    const auto makePart = [goalCount] {
        TOverviewPart part;
        part.Figures.Goals.assign(static_cast<std::size_t>(std::max(goalCount, 0)), 0);
        return part;
    };
    const std::vector<TOverviewPart> parts = CountInParts<TOverviewPart>(
        sessions.size(), makePart, [&](TOverviewPart& part, std::size_t begin, std::size_t end) {
            for (std::size_t j = begin; j < end; ++j) {
                FetchSessionsAhead(sessions, j);
                AddSession(*model, *sessions[j], part);
            }
        });
    // The total comes from makePart too, so its Goals has the length that Merge indexes.
    TOverviewPart total = makePart();
    for (const TOverviewPart& part : parts)
        Merge(part, total);
    TOverviewFigures figures = std::move(total.Figures);
    // Speed stays 0 when no session passed the threshold.
    if (total.Speeds > 0)
        figures.Speed = total.SpeedSum / static_cast<double>(total.Speeds);
    // For example, serials 3 and 70 in one part and 3 in another join to bit 3 of word 0 and bit 6
    // of word 1, so Clients is 2.
    for (const std::uint64_t word : total.ClientsSeen)
        figures.Clients += std::popcount(word);
    return figures;
}

} // namespace

TOverviewReport::TOverviewReport(TReportManager& manager)
    : TReport(manager) {
    SignInParameterFrame(MakeStandardParameterFrame());
}

void TOverviewReport::UpdateResult() {
    TReport::UpdateResult();
    std::vector<TSessionItem*> sessions;
    ComputeAside([&] { sessions = GetParameterFrame().FilterModelSessions(); });
    // The goal count is taken once here, and both the Goals vectors and the number of goal rows
    // follow it.
    const int goals = static_cast<int>(ModelGoalNames(Model()).size());
    // Integer division: 50 sessions give 0 + 1, so the first argument is never below 1.
    BeginProgress(static_cast<std::int64_t>(sessions.size() / 100) + 1, 1);
    TOverviewFigures figures;
    ComputeAside([&] { figures = CalculateOverview(Model(), sessions, goals); });
    // The parts ran side by side; the steps follow them.
    StepProgressOver(sessions.size());
    EndProgress();
    figures_ = std::move(figures);
    // Without a session the report has no rows at all. Otherwise, with 3 goals there are 29 + 3 =
    // 32 rows.
    rowCount_ = figures_.Sessions > 0 ? FixedRowCount + goals : 0;
    if (TReportView* frame = GetReportFrame())
        frame->ResultChanged();
}

bool TOverviewReport::IsSectionRow(int row) {
    return row == 0 || row == 4 || row == 10 || row == 16 || row == 20 || row == 25 || row == 28;
}

// Rows outside the count give empty text; column 1 is the value, and the other column is the
// caption or, past the fixed rows, the goal's name from the current model.
std::string TOverviewReport::CellText(int row, int column) const {
    if (row < 0 || row >= rowCount_)
        return {};
    if (column == 1)
        return ValueText(row);
    if (row < FixedRowCount)
        return std::string(Captions[static_cast<std::size_t>(row)]);
    const std::vector<std::string> names = ModelGoalNames(Model());
    const auto goal = static_cast<std::size_t>(row - FixedRowCount);
    return goal < names.size() ? names[goal] : std::string();
}

std::string TOverviewReport::ValueText(int row) const {
    const TOverviewFigures& f = figures_;
    const auto n = static_cast<long double>(f.Sessions);
    switch (row) {
    case 1:
        return LongDateTime(f.First);
    case 2:
        return LongDateTime(f.Last);
    case 3:
        return DurationToStr(f.Span(), false);
    case 5:
        return std::to_string(f.Sessions);
    case 6:
        return Ratio(n, f.Span());
    case 7:
        return std::to_string(f.Hits);
    case 8:
        return Ratio(static_cast<long double>(f.Hits), f.Span());
    case 9:
        return Ratio(static_cast<long double>(f.Hits), n);
    case 11:
        return std::to_string(f.Pages);
    case 12:
        return Ratio(static_cast<long double>(f.Pages), n);
    case 13:
        return std::to_string(f.Files);
    case 14:
        return Ratio(static_cast<long double>(f.Files), n);
    // For example, B = 3 and Q = 12 give "3 / 12 (25.00%)"; when Q is 0 the percentage is left
    // out.
    case 15: {
        std::string text = std::to_string(f.Bounces) + " / " + std::to_string(f.WithPages);
        if (f.WithPages != 0)
            text += " (" + Fixed2(static_cast<long double>(f.Bounces) * 100 / f.WithPages) + "%)";
        return text;
    }
    case 17:
        return std::to_string(f.Clients);
    case 18:
        return Ratio(n, static_cast<long double>(f.Clients));
    case 19:
        return Ratio(f.Duration, f.Span());
    case 21:
        return MegabytesToStr(f.Megabytes);
    case 22:
        return Fixed2(f.Speed) + " KB/sec";
    case 23:
        return MegabytesToStr(static_cast<double>(SafeDivide(f.Megabytes, n)));
    case 24:
        return MegabytesToStr(static_cast<double>(SafeDivide(f.Megabytes, static_cast<long double>(f.Hits))));
    case 26:
        return DurationToStr(f.Duration, false);
    case 27:
        return DurationToStr(static_cast<double>(SafeDivide(f.Duration, n)), false);
    default:
        break;
    }
    // Goal rows need at least one session (so dividing by n is nonzero) and a goal index inside
    // both the counted goals and the model's current goal names. For example, 5 reached of 20
    // sessions gives "5 (25.00%)".
    const int goal = row - FixedRowCount;
    if (goal < 0 || f.Sessions == 0 || goal >= static_cast<int>(f.Goals.size()) ||
        goal >= static_cast<int>(ModelGoalNames(Model()).size()))
        return {};
    const std::int64_t reached = f.Goals[static_cast<std::size_t>(goal)];
    return std::to_string(reached) + " (" + Fixed2(static_cast<long double>(reached) * 100 / n) + "%)";
}

void TOverviewReport::AddSelectionFilter(int row, TParamList& params) const {
    // The goal's definition is read as a parameter list and each of its lines is set into params.
    // Its keys overwrite ones already there, and an empty value removes a key.
    if (!IsGoalRow(row) || row >= rowCount_)
        return;
    const TParamList definition = TParamList::FromText(ModelGoalDefinition(Model(), row - FixedRowCount));
    for (const std::string& line : definition.Lines())
        params.SetValue(TParamList::NameOf(line), TParamList::ValueOf(line));
}

std::string TOverviewReport::ClipboardText(int maxLines) const {
    std::string text;
    // At most min(rowCount_, maxLines) rows, a tab between caption and value, and CR LF after
    // each. Heading rows get an empty value from ValueText.
    for (int row = 0; row < std::min(rowCount_, maxLines); ++row)
        text += (IsSectionRow(row) ? "" : "    ") + CellText(row, 0) + "\t" + ValueText(row) + "\r\n";
    return text;
}

void RegisterOverviewReport(TReportRegistry& registry) {
    // The factory is stored under ReportType and makes a new report for the given manager.
    registry.Register(std::string(TOverviewReport::ReportType),
                      [](TReportManager& manager) { return std::make_unique<TOverviewReport>(manager); });
}

} // namespace qfo
