#pragma once

#include "model/Referer.h"
#include "reports/TableReport.h"

namespace qfo {

class TReportRegistry;

// The table reports that count sessions by their entry referrer: its URL, its site group (or, with VALUE
// "Search Engines", the groups of referrers that carried a search phrase), its search phrase and the words
// of that phrase.

class TRefererReport final : public TTextTableReport<TRefererItem> {
public:
    static constexpr std::string_view ReportType = "Referers";

    explicit TRefererReport(TReportManager& manager);

    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1420; }
    // The referrer alone: the referrer page joins its referrer and group terms with "or", so other terms
    // would let other referrers in. The row's referrer passed them, so nothing the row counted is lost.
    void AddSelectionFilter(int row, TParamList& params) const override;
    // The URL "&Go to Referrer" opens for the row: the referrer's text when it is an http or https URL, else
    // empty (the item is then disabled).
    std::string RefererUrl(int row) const;

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "REFERER"; }
    std::string NameCaption() const override { return "Referrer"; }
    std::string StatusNoun() const override { return "Referrers: "; }
};

class TRefererGroupReport final : public TTextTableReport<TRefererGroupItem> {
public:
    static constexpr std::string_view ReportType = "RefererGroups";
    static constexpr std::string_view SearchEnginesValue = "Search Engines";

    explicit TRefererGroupReport(TReportManager& manager);

    bool SearchEnginesMode() const { return Mode() == SearchEngines; }
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1430; }
    // The group; in the search-engines view also any search phrase (unless a phrase term or "or" logic is
    // already there), so that the group's referrers without one stay out as they did here.
    void AddSelectionFilter(int row, TParamList& params) const override;

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "REFERERGROUP"; }
    std::string NameCaption() const override { return "Referrer Group"; }
    std::string StatusNoun() const override {
        return SearchEnginesMode() ? "Search Engines: " : "Referrer groups: ";
    }

private:
    enum { AllGroups, SearchEngines };
};

class TSearchEnginePhraseReport final : public TTextTableReport<TSearchEnginePhraseItem> {
public:
    static constexpr std::string_view ReportType = "SearchEnginePhrasesReport";

    explicit TSearchEnginePhraseReport(TReportManager& manager);

    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1450; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "SEARCHPHRASE"; }
    std::string NameCaption() const override { return "Phrase"; }
    std::string StatusNoun() const override { return "Phrases: "; }
    // "Page(s)": the lowest and highest result page the phrase was seen on.
    int ExtraColumnCount() const override { return 1; }
    std::string ExtraCaption(int) const override { return "Page(s)"; }
    std::string ExtraCell(const TSearchEnginePhraseItem& key, int) const override;
    int CompareExtra(const TSearchEnginePhraseItem& a, const TSearchEnginePhraseItem& b, int) const override;
};

class TSearchEngineWordReport final : public TTextTableReport<TSearchEngineWordItem> {
public:
    static constexpr std::string_view ReportType = "SearchEngineWordsReport";

    explicit TSearchEngineWordReport(TReportManager& manager);

    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    int HelpContext() const override { return 1460; }

protected:
    void Compute(TTableResult& result) override;
    std::string_view FilterKey() const override { return "SEARCHWORD"; }
    std::string NameCaption() const override { return "Words"; }
    std::string StatusNoun() const override { return "Words: "; }
};

void RegisterRefererReports(TReportRegistry& registry);

// The referrer's text when it is an http or https URL (what "&Go to Referrer" may open), else empty.
std::string WebAddressOf(std::string_view text);

} // namespace qfo
