/*
 * Counts the sessions whose hits, passing the hit tests, carried each query string or, when opened
 * as the query-parts report, each query part, with those hits' bytes. Keys are gathered per
 * session in a thread-local TSessionKeys and then counted into the result.
 */
#include "reports/QueryReport.h"

#include "model/CsUriQuery.h"
#include "model/Session.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"
#include "reports/SelectionTerm.h"
#include "reports/SessionKeys.h"

namespace qfo {

TQueryReport::TQueryReport(TReportManager& manager)
    : TKeyedTableReport(manager, TColumnFamily::A) {}

void TQueryReport::Compute(TTableResult& result) {
    // The mode comes from the report index the list names, so one class serves both tree nodes.
    result.Mode = Params.IntValue("REPORTINDEX", 0) == QueryPartsReportIndex ? Parts : Queries;
    const bool parts = result.Mode == Parts;
    const auto count = [&](TSessionItem& session, TTableResult& counted) {
        thread_local TSessionKeys keys;
        keys.Clear();
        for (const TLogItem* hit : session.Hits) {
            const TCsUriQueryItem* query = hit->Query;
            // A hit without a query, or failing a page's hit test, adds nothing; the session still
            // returns true even when it gathered no keys.
            if (!query || !PassesHitTests(*hit))
                continue;
            if (!parts)
                keys.Add(query, hit->Bytes);
            else
                for (const TCsUriQueryPartItem* part : query->Parts)
                    keys.Add(part, hit->Bytes);
        }
        keys.CountInto(counted, session, false);
        return true;
    };
    CountSessions(result, count, true, TSessionReach::EveryHit);
}

std::vector<TDrillDownItem> TQueryReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"&Hits", HitsReportIndex, true, any},
            {"&Files", AllFilesReportIndex, true, any},
            {"&Queries", QueriesReportIndex, PartsMode(), any}};
}

void TQueryReport::AddSelectionFilter(int row, TParamList& params) const {
    params.SetValue(PartsMode() ? "VISITEDQUERYPART" : "VISITEDQUERY",
                    SelectionTermWithoutSets(KeyOf(row)->Text));
}

// Registered under its ReportType name with a factory that builds a new report for the manager it
// is given.
void RegisterQueryReport(TReportRegistry& registry) {
    registry.Register(std::string(TQueryReport::ReportType),
                      [](TReportManager& manager) { return std::make_unique<TQueryReport>(manager); });
}

} // namespace qfo
