/*
 * Registers every report type by calling each report module's register function in turn.
 */
#include "reports/AllReports.h"

#include "reports/LogItemsReport.h"
#include "reports/OverviewReport.h"
#include "reports/QueryReport.h"
#include "reports/RefererReports.h"
#include "reports/SessionReport.h"
#include "reports/TrendReport.h"

namespace qfo {

void RegisterAllReports(TReportRegistry& registry) {
    RegisterOverviewReport(registry);
    RegisterTrendReport(registry);
    RegisterQueryReport(registry);
    RegisterRefererReports(registry);
    RegisterSessionReport(registry);
    RegisterLogItemsReport(registry);
}

} // namespace qfo
