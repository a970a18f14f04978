/*
 * Implements the sessions report: one row per filtered session, with eight fixed columns followed
 * by one column per model goal. UpdateResult filters and sorts in the first callback of
 * ShowRowsAfter and moves the results into the members in the second. SortResultAgain sorts the
 * kept selection again without filtering. Sorting uses integer keys from SessionSortKeys, and
 * CompareRows compares two rows directly by the same columns. The file also builds the parameter
 * lists that open a sessions report from a row, a detail link or elsewhere.
 */
#include "reports/SessionReport.h"

#include "model/DomainItem.h"
#include "model/LocationItem.h"
#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Session.h"
#include "model/TextCompare.h"
#include "model/TimeFormat.h"
#include "model/VisitorID.h"
#include "reports/HitsOfSession.h"
#include "reports/ModelGoalList.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"
#include "reports/SelectionTerm.h"

#include <algorithm>

namespace qfo {
namespace {

// A three-way result built from operator< alone, so it works for any ordered type.
template <class T>
int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A client without a city, or a city without a country, gives the empty name. Cells, compares,
// search and sort keys all use it, so they agree.
std::string CountryName(const TSessionItem& session) {
    const TCityItem* city = session.Client->City;
    return city && city->Country ? city->Country->GetName() : std::string();
}

// A goal beyond the session's flags counts as not reached: goal 5 with 3 flags gives false.
bool ReachedGoal(const TSessionItem& session, std::size_t goal) {
    return goal < session.GoalFlags.size() && session.GoalFlags[static_cast<std::uint32_t>(goal)];
}

} // namespace

TSessionReport::TSessionReport(TReportManager& manager)
    : TReport(manager) {
    SignInParameterFrame(MakeStandardParameterFrame());
}

void TSessionReport::UpdateResult() {
    TReport::UpdateResult();
    std::vector<std::string> goalNames = ModelGoalNames(Model());
    // The goal names are read first because the sort column is bounded by 8 + their count: 3 goals
    // allow 11 columns.
    const TColumnSort sort = SortInParams(8 + static_cast<int>(goalNames.size()));
    std::vector<TSessionItem*> sessions;
    std::vector<TSessionItem*> shown;
    ShowRowsAfter(
        sort,
        [&] {
            // The current set is in session order already: start time, then client.
            sessions = GetParameterFrame().FilterModelSessions();
            shown = SortedSessions(sessions, sort);
        },
        [&] {
            // selected_ keeps the filter result in session order for SortResultAgain, and
            // sessions_ holds the shown order. goalNames_ is replaced at the same moment, so
            // captions match the new columns.
            selected_ = std::move(sessions);
            sessions_ = std::move(shown);
            goalNames_ = std::move(goalNames);
        });
}

void TSessionReport::SortResultAgain() {
    const TColumnSort sort = SortInParams(ColumnCount());
    std::vector<TSessionItem*> shown;
    // Sorting starts again from selected_ rather than sessions_, so the start-time sort finds the
    // session order intact.
    ShowRowsAfter(
        sort, [&] { shown = SortedSessions(selected_, sort); }, [&] { sessions_ = std::move(shown); });
}

std::vector<TSessionItem*> TSessionReport::SortedSessions(std::vector<TSessionItem*> sessions,
                                                          TColumnSort sort) const {
    // By start time the session order stands (it also orders starts within a second by client); descending
    // reverses it.
    if (sort.Column == 0) {
        // Reversing also reverses the client order within one start time.
        if (sort.Direction < 0)
            std::reverse(sessions.begin(), sessions.end());
    } else {
        // OrderByKeys keeps rows with equal keys in their order, so ties stay in session order.
        ApplyRowOrder(sessions, OrderByKeys(SessionSortKeys(sessions, sort.Column), sort.Direction));
    }
    return sessions;
}

std::string TSessionReport::ColumnCaption(int column) const {
    static constexpr std::string_view Captions[] = {"Date and time", "Host",      "Cookie ID", "Hits",
                                                    "Pages",         "Bandwidth", "Country",   "Referrer"};
    // Columns 0 to 7 are fixed and the goal columns follow. A column past the last goal gets an
    // empty caption.
    if (column >= 0 && column < 8)
        return std::string(Captions[column]);
    const auto goal = static_cast<std::size_t>(column - 8);
    return goal < goalNames_.size() ? goalNames_[goal] : std::string();
}

std::string TSessionReport::CellText(int row, int column) const {
    TSessionItem& session = *Session(row);
    switch (column) {
    case 0:
        return DateTimeToStr(session.StartTime);
    case 1:
        return session.Client->GetDisplayName();
    case 2:
        // A missing cookie ID shows "-", the same text that column 2 compares and ranks by.
        return session.VisitorID ? std::string(session.VisitorID->Text) : "-";
    case 3:
        return std::to_string(session.Hits.Count());
    case 4:
        return std::to_string(session.GetPageCount());
    case 5:
        return BytesToStr(static_cast<std::int64_t>(session.GetBytes()));
    case 6:
        return CountryName(session);
    case 7:
        return std::string(session.GetReferer(*Model())->Text);
    default:
        // Goal columns show "Yes" for a reached goal and stay blank otherwise.
        return ReachedGoal(session, static_cast<std::size_t>(column - 8)) ? "Yes" : "";
    }
}

int TSessionReport::CompareRows(int a, int b, int column) const {
    TSessionItem& x = *Session(a);
    TSessionItem& y = *Session(b);
    switch (column) {
    case 0:
        // Exact times: an order with a tolerance would not be one.
        return Compare(x.StartTime, y.StartTime);
    case 1:
        return CompareText(x.Client->GetDisplayName(), y.Client->GetDisplayName());
    case 2:
        // Comparing cell texts makes a missing ID sort as "-".
        return CompareText(CellText(a, 2), CellText(b, 2));
    case 3:
        return Compare(x.Hits.Count(), y.Hits.Count());
    case 4:
        return Compare(x.GetPageCount(), y.GetPageCount());
    case 5:
        return Compare(x.GetBytes(), y.GetBytes());
    case 6:
        return CompareText(CountryName(x), CountryName(y));
    case 7:
        return CompareText(x.GetReferer(*Model())->Text, y.GetReferer(*Model())->Text);
    default: {
        const auto goal = static_cast<std::size_t>(column - 8);
        // Ascending, the sessions that did not reach the goal come before those that did.
        return Compare(ReachedGoal(x, goal) ? 1 : 0, ReachedGoal(y, goal) ? 1 : 0);
    }
    }
}

TRowSortKeys TSessionReport::SortKeys(int column) const {
    // Keys for the sessions on show, in their current order.
    return SessionSortKeys(sessions_, column);
}

TRowSortKeys TSessionReport::SessionSortKeys(const std::vector<TSessionItem*>& sessions, int column) const {
    const std::size_t count = sessions.size();
    const auto session = [&](std::size_t row) -> const TSessionItem& { return *sessions[row]; };
    // Ranks each row's item by the folded text key, whose order is that of CompareText. The key is
    // made once per distinct item, and the rank becomes the one-level key: hosts "b", "A", "b"
    // give 1, 0, 1.
    const auto textRanks = [&](auto itemOf, auto textOf) {
        return MajorKeys(
            RanksByKey(RowItems(count, itemOf), [&](auto item) { return FoldedTextKey(textOf(item)); }));
    };
    switch (column) {
    case 0:
        return NumberKeys(count, [&](std::size_t row) { return session(row).StartTime; });
    case 1:
        // Clients are told apart by address, so the display name is taken once per client.
        return textRanks([&](std::size_t row) { return session(row).Client.Get(); },
                         [](const TDomainItem* client) { return client->GetDisplayName(); });
    case 2:
        return textRanks([&](std::size_t row) { return session(row).VisitorID.Get(); },
                         [](const auto* visitor) { return visitor ? std::string(visitor->Text) : "-"; });
    case 3:
        return NumberKeys(count, [&](std::size_t row) { return session(row).Hits.Count(); });
    case 4:
        return NumberKeys(count, [&](std::size_t row) { return sessions[row]->GetPageCount(); });
    case 5:
        return NumberKeys(count, [&](std::size_t row) { return sessions[row]->GetBytes(); });
    case 6:
        // Countries are items by value, so equal names share one distinct entry and one rank.
        return textRanks([&](std::size_t row) { return CountryName(session(row)); },
                         [](const std::string& country) { return country; });
    case 7:
        // Referrers are told apart by pointer; two referrer items with the same text still get
        // equal ranks.
        return textRanks([&](std::size_t row) { return sessions[row]->GetReferer(*Model()); },
                         [](const auto* referer) { return std::string_view(referer->Text); });
    default: {
        const auto goal = static_cast<std::size_t>(column - 8);
        // Goal columns sort by a 0 or 1 key.
        return NumberKeys(count, [&](std::size_t row) { return ReachedGoal(session(row), goal) ? 1 : 0; });
    }
    }
}

bool TSessionReport::ItemMatches(int row, std::string_view text) const {
    TSessionItem& session = *Session(row);
    // The search looks through address, display name, country and referrer joined into one text.
    return ContainsText(session.Client->AddressText() + session.Client->GetDisplayName() +
                            CountryName(session) + std::string(session.GetReferer(*Model())->Text),
                        text);
}

TParamList TSessionReport::HitsParams(int row) const {
    return HitsOfSessionParams(*Session(row));
}

// The report opens sorted by start time, ascending.
void SetSessionsReportKeys(TParamList& params) {
    params.SetValue("REPORTTYPE", TSessionReport::ReportType);
    params.SetValue("REPORTINDEX", std::to_string(SessionsReportIndex));
    params.SetValue("REPORTDESC", "Sessions");
    params.SetValue("SORT", "0");
    params.SetValue("SORTDIR", "1");
}

// A client with an address is filtered by its IP. One known by name gets an exact term for that
// name.
void SetSessionsOfClientParams(const TSessionItem& session, TParamList& params) {
    const TDomainItem& client = *session.Client;
    if (client.HasAddress)
        params.SetValue("VISITORIP", client.AddressText());
    else
        params.SetValue("VISITORHOST", SelectionTerm(client.GetDisplayName()));
}

TParamList TSessionReport::SessionsFromParams(int row, TSessionsFrom from, bool keepParams) const {
    // Without keepParams the report starts from an empty list, so the current filters are dropped.
    TParamList params = keepParams ? Params : TParamList();
    SetSessionsReportKeys(params);
    const TSessionItem& session = *Session(row);
    const TRefererItem* referer = session.GetReferer(*Model());
    switch (from) {
    case TSessionsFrom::Host:
        SetSessionsOfClientParams(session, params);
        break;
    case TSessionsFrom::Referer:
        params.SetValue("REFERER", SelectionTerm(referer->Text));
        break;
    case TSessionsFrom::RefererGroup:
        // A referrer without a group gives the term for the empty text, which matches only
        // sessions whose referrer has no group.
        params.SetValue("REFERERGROUP", SelectionTerm(referer->Group ? referer->Group->Text : ""));
        break;
    }
    return params;
}

bool TSessionReport::CanGoToReferer(int row) const {
    const TRefererItem* referer = Session(row)->GetReferer(*Model());
    // The model's direct and unknown referrer items return false.
    return referer != Model()->DirectReferer && referer != Model()->UnknownReferer;
}

TRowMark TSessionReport::RowMark(int row) const {
    TSessionItem& session = *Session(row);
    // The robot mark wins over the tag.
    if (session.IsRobot(*Model()))
        return TRowMark::Robot;
    return session.Tagged != 0 ? TRowMark::Tagged : TRowMark::Plain;
}

void RegisterSessionReport(TReportRegistry& registry) {
    // Registers a factory under ReportType, and each call makes a new report for its manager.
    registry.Register(std::string(TSessionReport::ReportType),
                      [](TReportManager& manager) { return std::make_unique<TSessionReport>(manager); });
}

} // namespace qfo
