#include "reports/AllReports.h"

#include "reports/FileReport.h"
#include "reports/LogItemsReport.h"
#include "reports/OverviewReport.h"
#include "reports/PathReport.h"
#include "reports/QueryReport.h"
#include "reports/RefererReports.h"
#include "reports/SessionReport.h"
#include "reports/StatusReport.h"
#include "reports/TrendReport.h"
#include "reports/VisitorReports.h"

namespace qfo {

void RegisterAllReports(TReportRegistry& registry) {
    RegisterOverviewReport(registry);
    RegisterTrendReport(registry);
    RegisterQueryReport(registry);
    RegisterRefererReports(registry);
    RegisterFileReport(registry);
    RegisterStatusReport(registry);
    RegisterVisitorReports(registry);
    RegisterPathReport(registry);
    RegisterSessionReport(registry);
    RegisterLogItemsReport(registry);
}

} // namespace qfo
