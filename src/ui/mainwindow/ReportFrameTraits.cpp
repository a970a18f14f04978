/*
 * Maps a report to the help context of the frame that shows it, and decides whether that frame
 * offers Find. Table reports supply their own context; every other report is recognised by its
 * REPORTTYPE parameter.
 */
#include "ui/mainwindow/ReportFrameTraits.h"

#include "model/TextCompare.h"
#include "reports/LogItemsReport.h"
#include "reports/OverviewReport.h"
#include "reports/SessionReport.h"
#include "reports/TableReport.h"
#include "reports/TrendReport.h"

#include <string>
#include <string_view>
#include <utility>

namespace qfo {
namespace {

constexpr std::pair<std::string_view, int> TrendHelpContexts[] = {
    {"visitors", 1310}, {"hits", 1320}, {"bandwidth", 1330}, {"bps", 1340}};

} // namespace

int ReportFrameHelpContext(const TReport& report) {
    if (const auto* table = dynamic_cast<const TTableReport*>(&report))
        return table->HelpContext();
    const std::string_view type = report.Params.Value("REPORTTYPE");
    if (type == TOverviewReport::ReportType)
        return 1300;
    if (type == TSessionReport::ReportType)
        return 1590;
    if (type == TLogItemsReport::ReportType)
        return 1600;
    if (type == TTrendReport::ReportType) {
        // The measure is lowercased first, so "Hits" and "hits" both match the table.
        const std::string value = LowerCaseAscii(report.Params.Value("VALUE"));
        for (const auto& [measure, context] : TrendHelpContexts)
            if (measure == value)
                return context;
    }
    // 0 when no rule matches, which includes a trend report whose measure is not in the table.
    return 0;
}

bool ReportSearchEnabled(const TReport& report) {
    return report.Params.Value("REPORTTYPE") != TOverviewReport::ReportType;
}

} // namespace qfo
