#pragma once

namespace qfo {

class TReportRegistry;

// Registers every report type under its REPORTTYPE text.
void RegisterAllReports(TReportRegistry& registry);

} // namespace qfo
