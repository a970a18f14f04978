#pragma once

#include <functional>
#include <memory>
#include <string_view>

class QWidget;

namespace qfo {

class TReport;
class TReportView;

// Where a report's frame and its parameter pages show.
struct TReportPanels {
    QWidget* ReportPanel = nullptr;
    QWidget* ParameterPanel = nullptr;
};

// Makes the frame of a report of the type on the panels; null for a report without one.
using TReportViewFactory = std::function<std::unique_ptr<TReportView>(std::string_view reportType,
                                                                      TReport& report, TReportPanels panels)>;

} // namespace qfo
