/*
 * Keeps one report factory per REPORTTYPE text and builds reports through it for a manager.
 */
#include "reports/ReportRegistry.h"

#include "reports/Report.h"

namespace qfo {

void TReportRegistry::Register(std::string reportType, TFactory factory) {
    // A second registration under the same text replaces the first.
    factories_.insert_or_assign(std::move(reportType), std::move(factory));
}

std::unique_ptr<TReport> TReportRegistry::Create(std::string_view reportType, TReportManager& manager) const {
    const auto found = factories_.find(reportType);
    return found == factories_.end() ? nullptr : found->second(manager);
}

} // namespace qfo
