#pragma once

#include "reports/Report.h"

#include <string_view>
#include <vector>

namespace qfo {

class TReportRegistry;
class TSessionItem;

// What the sessions report's "Sessions from" items keep of the selected session.
enum class TSessionsFrom { Host, Referer, RefererGroup };

// The raw sessions that pass the parameter pages, one row each: start, client, cookie ID, hits, pages,
// bandwidth, country, entry referrer and a column per goal.
class TSessionReport final : public TReport {
public:
    static constexpr std::string_view ReportType = "SessionReport";

    explicit TSessionReport(TReportManager& manager);

    void UpdateResult() override;

    int RowCount() const override { return static_cast<int>(sessions_.size()); }
    int ColumnCount() const override { return 8 + static_cast<int>(goalNames_.size()); }
    std::string ColumnCaption(int column) const override;
    std::string CellText(int row, int column) const override;
    int CompareRows(int a, int b, int column) const override;
    TRowSortKeys SortKeys(int column) const override;
    // The client's address, its display name, the country and the entry referrer contain the text.
    bool ItemMatches(int row, std::string_view text) const override;
    // A robot's session in grey, else a session with page-tagging data in blue.
    TRowMark RowMark(int row) const override;
    std::string StatusText() const override { return "Sessions: " + std::to_string(sessions_.size()); }
    TSessionItem* SingleSession() const override { return sessions_.size() == 1 ? sessions_[0] : nullptr; }

    TSessionItem* Session(int row) const { return sessions_[static_cast<std::size_t>(row)]; }
    // The hits of the row's session ("&Hits and details").
    TParamList HitsParams(int row) const;
    // The sessions report of the row's host, entry referrer or referrer group; with keepParams the current
    // parameters stay (Shift not held).
    TParamList SessionsFromParams(int row, TSessionsFrom from, bool keepParams) const;
    // Whether "&Go to Referrer" may open the row's entry referrer: neither "[ Direct ]" nor "[ Unknown ]".
    bool CanGoToReferer(int row) const;

private:
    void SortResultAgain() override;
    // The sessions in the order of the sort, and their keys for a sort by the column.
    std::vector<TSessionItem*> SortedSessions(std::vector<TSessionItem*> sessions, TColumnSort sort) const;
    TRowSortKeys SessionSortKeys(const std::vector<TSessionItem*>& sessions, int column) const;

    // The sessions as chosen, in the order a sort starts from, and as the list shows them.
    std::vector<TSessionItem*> selected_;
    std::vector<TSessionItem*> sessions_;
    std::vector<std::string> goalNames_;
};

// The keys that open the sessions report in its first order: REPORTTYPE, REPORTINDEX, REPORTDESC, SORT and
// SORTDIR.
void SetSessionsReportKeys(TParamList& params);
// The keys of a sessions report opened on the sessions of one client: VISITORIP for a client with an
// address, else VISITORHOST.
void SetSessionsOfClientParams(const TSessionItem& session, TParamList& params);

void RegisterSessionReport(TReportRegistry& registry);

} // namespace qfo
