#pragma once

#include "model/CsUserAgent.h"
#include "model/Resolution.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "reports/TableReport.h"

namespace qfo {

class TDomainItem;
class TLocationItem;
class TReportRegistry;

// The table reports that count sessions by a property of the visitor: the client, its place, its operating
// system or browser, its raw user agent, user, cookie ID, screen resolution and time spent.

// A table report of text items that the visitor page offers in lists: the selection filter names the item
// by its text as the list shows it, unquoted.
template <class Item>
class TListedTextReport : public TTextTableReport<Item> {
public:
    using TTextTableReport<Item>::TTextTableReport;
    void AddSelectionFilter(int row, TParamList& params) const override {
        params.SetValue(this->FilterKey(), this->KeyOf(row)->Text);
    }
};

// Per client. The name shows a resolved client's address after its host name; a "Country" column follows.
class TDomainReport final : public TMadeNameTableReport<TDomainItem> {
public:
    static constexpr std::string_view ReportType = "Domains";

    explicit TDomainReport(TReportManager& manager);

    int HelpContext() const override { return 1530; }
    // The display name followed directly by the address text.
    bool ItemMatches(int row, std::string_view text) const override;
    // An unresolved client with an address filters by VISITORIP, any other by VISITORHOST.
    void AddSelectionFilter(int row, TParamList& params) const override;
    // The row's display name: the text "Add Selected to Spiders" starts from.
    std::string DisplayName(int row) const;
    // The row's client, for resolving its name.
    TDomainItem& ClientAt(int row) const;
    // Whether the row's client is on the spider-domain list: the list draws such rows in grey.
    bool IsRobotRow(int row) const;
    TRowMark RowMark(int row) const override { return IsRobotRow(row) ? TRowMark::Robot : TRowMark::Plain; }

protected:
    void Compute(TTableResult& result) override;
    std::string NameCell(const TDomainItem& key) const override;
    int CompareNames(const TDomainItem& a, const TDomainItem& b) const override;
    std::string NameCaption() const override { return "Domain"; }
    std::string StatusNoun() const override { return "Domains: "; }
    int ExtraColumnCount() const override { return 1; }
    std::string ExtraCaption(int) const override { return "Country"; }
    std::string ExtraCell(const TDomainItem& key, int) const override;
    int CompareExtra(const TDomainItem& a, const TDomainItem& b, int) const override;
    std::vector<std::int64_t> NameRanks(const std::vector<const TDomainItem*>& keys) const override;
    std::vector<std::int64_t> ExtraRanks(const std::vector<const TDomainItem*>& keys, int) const override;
};

// Per country, region or city of the client (VALUE "Countries", "Regions" or "Cities"); any other VALUE
// gives no rows.
class TLocationReport final : public TMadeNameTableReport<TLocationItem> {
public:
    static constexpr std::string_view ReportType = "LocationReport";
    enum TKind { NoKind, Countries, Regions, Cities };

    explicit TLocationReport(TReportManager& manager);

    TKind Kind() const { return static_cast<TKind>(Mode()); }
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override;
    void AddSelectionFilter(int row, TParamList& params) const override;
    // What "Info on the Web" searches for the row: the place's name, after its country's for regions and
    // cities.
    std::string WebSearchText(int row) const;

protected:
    void Compute(TTableResult& result) override;
    std::string NameCell(const TLocationItem& key) const override;
    std::string NameCaption() const override;
    std::string StatusNoun() const override;

private:
    std::string value_; // the VALUE of the last computation
};

// Per operating system or browser (VALUE "Operating Systems" or "Browsers"); any other VALUE gives no rows.
class TUserAgentReport final : public TListedTextReport<TUserAgentCommonItem> {
public:
    static constexpr std::string_view ReportType = "UserAgentReport";
    enum TKind { NoKind, OperatingSystems, Browsers };

    explicit TUserAgentReport(TReportManager& manager);

    TKind Kind() const { return static_cast<TKind>(Mode()); }
    int HelpContext() const override { return Kind() == Browsers ? 1550 : 1540; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return Kind() == Browsers ? "VISITORAGENT" : "VISITOROS"; }
    std::string NameCaption() const override;
    std::string StatusNoun() const override;

private:
    std::string value_;
};

// Per raw user agent of the session's first hit.
class TRawUserAgentReport final : public TTextTableReport<TCsUserAgentItem> {
public:
    static constexpr std::string_view ReportType = "RawUserAgents";

    explicit TRawUserAgentReport(TReportManager& manager);
    int HelpContext() const override { return 1610; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "VISITORRAWUSERAGENT"; }
    std::string NameCaption() const override { return "User Agent"; }
    std::string StatusNoun() const override { return "User agents: "; }
};

// Per user: the first of the session's users that is not "-", else "-".
class TUserReport final : public TListedTextReport<TUserItem> {
public:
    static constexpr std::string_view ReportType = "Users";

    explicit TUserReport(TReportManager& manager);
    int HelpContext() const override { return 1560; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "VISITORUSER"; }
    std::string NameCaption() const override { return "User"; }
    std::string StatusNoun() const override { return "Users: "; }
};

// Per cookie ID; sessions without one count nowhere, not even in Total.
class TCookieIDReport final : public TTextTableReport<TVisitorIDItem> {
public:
    static constexpr std::string_view ReportType = "CookieIDs";

    explicit TCookieIDReport(TReportManager& manager);
    int HelpContext() const override { return 1800; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "VISITORID"; }
    std::string NameCaption() const override { return "Cookie ID"; }
    std::string StatusNoun() const override { return "Cookie IDs: "; }
};

// Per screen resolution, "[ Unknown ]" included.
class TResolutionReport final : public TListedTextReport<TResolutionItem> {
public:
    static constexpr std::string_view ReportType = "Resolutions";

    explicit TResolutionReport(TReportManager& manager);
    int HelpContext() const override { return 1810; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "VISITORRESOLUTION"; }
    std::string NameCaption() const override { return "Resolution"; }
    std::string StatusNoun() const override { return "Resolutions: "; }
};

// Per time-spent bucket of the session in the current set. The name column sorts the buckets in their
// table order.
class TTimeSpentReport final : public TKeyedTableReport<TTimeSpentItem> {
public:
    static constexpr std::string_view ReportType = "TimeSpent";

    explicit TTimeSpentReport(TReportManager& manager);
    int HelpContext() const override { return 1790; }
    // TIMESPENTFROM and TIMESPENTTO: the bucket's bounds in seconds.
    void AddSelectionFilter(int row, TParamList& params) const override;

protected:
    void Compute(TTableResult& result) override;
    std::string_view KeyText(const TTimeSpentItem& key) const override { return key.Text; }
    int CompareNames(const TTimeSpentItem& a, const TTimeSpentItem& b) const override;
    std::string NameCaption() const override { return "Time Spent"; }
    std::string StatusNoun() const override { return "Time groups: "; }
};

void RegisterVisitorReports(TReportRegistry& registry);

} // namespace qfo
