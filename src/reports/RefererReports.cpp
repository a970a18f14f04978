/*
 * Defines four table reports that count sessions by the entry referrer the model gives each
 * session: by the referrer itself, its group, its search phrase, and each distinct word of that
 * phrase. A session lacking the key a report needs is counted under no row, and its counting
 * callback returns false. The drill-down lists enable their phrase and word items by whether the
 * selected row can lead there. Two selection-filter overrides adjust what the base writes, and all
 * four reports are registered by their ReportType names.
 */
#include "reports/RefererReports.h"

#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SearchEngine.h"
#include "model/Session.h"
#include "model/TextCompare.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <algorithm>

namespace qfo {
namespace {

// The search phrase of the session's entry referrer; nil without one (or without hits).
const TSearchEnginePhraseItem* PhraseOf(const TQuarryModel& model, const TSessionItem& session) {
    const TRefererItem* referer = session.GetReferer(model);
    return referer ? referer->Phrase : nullptr;
}

TDrillDownItem SessionsItem(bool any) {
    return {"&Sessions", SessionsReportIndex, true, any};
}

} // namespace

TRefererReport::TRefererReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::B) {}

void TRefererReport::Compute(TTableResult& result) {
    CountSessions(result, [&](TSessionItem& session, TTableResult& counted) {
        const TRefererItem* referer = session.GetReferer(*Model());
        if (referer)
            counted.CountSession(referer, session);
        return referer != nullptr;
    });
}

std::vector<TDrillDownItem> TRefererReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    // Only a referrer that carried a search phrase can lead to phrases and keywords; KeyOf is read
    // only when a row is selected.
    const bool searched = any && KeyOf(selected)->Phrase;
    return {SessionsItem(any),
            {"Search &Phrases", SearchPhrasesReportIndex, searched, any},
            {"Search &Keywords", SearchWordsReportIndex, searched, any}};
}

void TRefererReport::AddSelectionFilter(int row, TParamList& params) const {
    TTextTableReport::AddSelectionFilter(row, params);
    for (const char* key : {"REFERERGROUP", "SEARCHPHRASE", "SEARCHWORD"})
        params.Remove(key);
}

std::string TRefererReport::RefererUrl(int row) const {
    // An out-of-range row, including -1 for no selection, gives an empty URL.
    if (row < 0 || row >= RowCount())
        return {};
    return WebAddressOf(KeyOf(row)->Text);
}

std::string WebAddressOf(std::string_view text) {
    const std::string lower = LowerCaseAscii(text.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://") ? std::string(text) : std::string();
}

TRefererGroupReport::TRefererGroupReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::B) {}

void TRefererGroupReport::Compute(TTableResult& result) {
    // Only an exact "Search Engines" VALUE selects the search-engines view; any other value, or
    // none, shows all groups.
    result.Mode = Params.Value("VALUE") == SearchEnginesValue ? SearchEngines : AllGroups;
    const bool searchesOnly = result.Mode == SearchEngines;
    CountSessions(result, [&](TSessionItem& session, TTableResult& counted) {
        const TRefererItem* referer = session.GetReferer(*Model());
        // A referrer with no group is left out in either mode; in the search-engines view, so is
        // one without a phrase.
        if (!referer || !referer->Group || (searchesOnly && !referer->Phrase))
            return false;
        counted.CountSession(referer->Group, session);
        return true;
    });
}

std::vector<TDrillDownItem> TRefererGroupReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {SessionsItem(any),
            {"Individual &Referrers", RefererPagesReportIndex, true, any},
            {"Search &Phrases", SearchPhrasesReportIndex, any, any},
            {"Search &Keywords", SearchWordsReportIndex, any, any}};
}

void TRefererGroupReport::AddSelectionFilter(int row, TParamList& params) const {
    TTextTableReport::AddSelectionFilter(row, params);
    // Under OR, a "*" phrase term would add every phrased referrer instead of narrowing, so it is
    // not added then.
    if (SearchEnginesMode() && !params.Has("SEARCHPHRASE") && params.Value("REFLOGICAL") != "OR")
        params.SetValue("SEARCHPHRASE", "*");
}

TSearchEnginePhraseReport::TSearchEnginePhraseReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::B) {}

void TSearchEnginePhraseReport::Compute(TTableResult& result) {
    CountSessions(
        result,
        [&](TSessionItem& session, TTableResult& counted) {
            const TSearchEnginePhraseItem* phrase = PhraseOf(*Model(), session);
            if (!phrase)
                return false;
            counted.CountSession(phrase, session);
            return true;
        },
        false);
}

std::string TSearchEnginePhraseReport::ExtraCell(const TSearchEnginePhraseItem& phrase, int) const {
    // A MinPage of 0 or below means no page was recorded; pages 2 and 5 give "2-5", and 3 and 3
    // give "3".
    if (phrase.MinPage <= 0)
        return "N/A";
    if (phrase.MinPage == phrase.MaxPage)
        return std::to_string(phrase.MinPage);
    return std::to_string(phrase.MinPage) + "-" + std::to_string(phrase.MaxPage);
}

int TSearchEnginePhraseReport::CompareExtra(const TSearchEnginePhraseItem& a,
                                            const TSearchEnginePhraseItem& b, int) const {
    // Sorted by the lowest page alone, so "2-5" and "2" compare equal.
    return CompareNumbers(a.MinPage, b.MinPage);
}

std::vector<TDrillDownItem> TSearchEnginePhraseReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {SessionsItem(any), {"&Referrers", RefererGroupsReportIndex, true, any}};
}

TSearchEngineWordReport::TSearchEngineWordReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::B) {}

void TSearchEngineWordReport::Compute(TTableResult& result) {
    CountSessions(
        result,
        [&](TSessionItem& session, TTableResult& counted) {
            const TSearchEnginePhraseItem* phrase = PhraseOf(*Model(), session);
            if (!phrase)
                return false;
            // A word that the phrase repeats counts once.
            thread_local std::vector<const TSearchEngineWordItem*> seen;
            seen.clear();
            for (const TSearchEngineWordItem* word : phrase->Words)
                if (std::find(seen.begin(), seen.end(), word) == seen.end()) {
                    seen.push_back(word);
                    counted.CountSession(word, session);
                }
            return true;
        },
        false);
}

std::vector<TDrillDownItem> TSearchEngineWordReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {SessionsItem(any),
            {"Search &Phrases", SearchPhrasesReportIndex, true, any},
            {"&Referrers", RefererGroupsReportIndex, true, any}};
}

void RegisterRefererReports(TReportRegistry& registry) {
    // A templated lambda registers a factory for each report type; it is called below with an
    // explicit template argument.
    const auto add = [&]<class Report>(std::string_view type) {
        registry.Register(std::string(type),
                          [](TReportManager& manager) { return std::make_unique<Report>(manager); });
    };
    add.operator()<TRefererReport>(TRefererReport::ReportType);
    add.operator()<TRefererGroupReport>(TRefererGroupReport::ReportType);
    add.operator()<TSearchEnginePhraseReport>(TSearchEnginePhraseReport::ReportType);
    add.operator()<TSearchEngineWordReport>(TSearchEngineWordReport::ReportType);
}

} // namespace qfo
