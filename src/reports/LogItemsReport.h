#pragma once

#include "reports/Report.h"
#include "reports/SortRoom.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TReportRegistry;
class TSessionItem;
struct TLogItem;

// The kind a hit is listed under by its stem: an image, else a page, else a file, else other.
enum class THitKind { Pages, Images, Files, Other };
THitKind HitKindOf(const TLogItem& hit);

// The background of a hit's row: the first of the page, image and file wildcard lists its stem matches (a
// stem that is both a page and an image is coloured as a page), else the list's own colour.
enum class THitColour { Page, Image, File, List };

// Raw hits: all hits of one session (named by SESSIONTIME and SESSIONCIP or SESSIONHOST), or every hit of the
// model, that pass the parameter pages and whose kind the settings "ShowPageLogs", "ShowImageLogs",
// "ShowFileLogs" and "ShowOtherLogs" list.
class TLogItemsReport final : public TReport {
public:
    static constexpr std::string_view ReportType = "LogItemsReport";

    explicit TLogItemsReport(TReportManager& manager);

    void UpdateResult() override;

    int RowCount() const override { return static_cast<int>(hits_.size()); }
    int ColumnCount() const override { return 8; }
    std::string ColumnCaption(int column) const override;
    std::string CellText(int row, int column) const override;
    int CompareRows(int a, int b, int column) const override;
    TRowSortKeys SortKeys(int column) const override;
    // The client's address and display name, the stem, the query and the referrer contain the text.
    bool ItemMatches(int row, std::string_view text) const override;
    // The hits drill down from the popup only: no row acts as a link.
    bool IsLinkRow(int row) const override { return (void)row, false; }
    std::string StatusText() const override { return "Hits: " + std::to_string(hits_.size()); }

    // The session described; null when all hits are listed.
    TSessionItem* DescribedSession() const { return session_; }
    const TLogItem& Hit(int row) const { return *hits_[static_cast<std::size_t>(row)]; }
    // By the wildcard settings read at the last computation.
    THitColour RowColour(int row) const;
    // "Show &Session": the hits of the row's session.
    TParamList SessionParams(int row) const;
    // "Sessions from &Host": the current parameters with the sessions report of the row's client.
    TParamList SessionsFromHostParams(int row) const;

private:
    void SortResultAgain() override;
    TSortVector<TLogItem*> SelectHits(TSessionItem*& session) const;

    // The hits as chosen in time order, which every sort starts from, and as the list shows them. Kept in
    // sort room, which the next list of their size takes over when this one goes, rather than fresh pages.
    TSortVector<TLogItem*> selected_;
    TSortVector<TLogItem*> hits_;
    // "PageWildcard", "ImageWildcard", "FileWildcard" and their terms, which point into the texts.
    std::array<std::string, 3> colourWildcards_;
    std::array<std::vector<std::string_view>, 3> colourTerms_;
    TSessionItem* session_ = nullptr;
    int sessionTimeoutMinutes_ = 30;
};

void RegisterLogItemsReport(TReportRegistry& registry);

} // namespace qfo
