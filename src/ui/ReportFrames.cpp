/*
 * Makes the factory that builds a TReportListFrame for each report. It also wires that frame's
 * hooks to the main window's report selection and new-tab flag.
 */
#include "ui/ReportFrames.h"

#include "ui/QuarryMain.h"

#include <string>

namespace qfo {

TReportViewFactory MakeReportViewFactory(TReportFrameHooks hooks) {
    // The hooks are moved into the closure once and then copied into every frame it creates.
    return [hooks = std::move(hooks)](std::string_view reportType, TReport& report,
                                      TReportPanels panels) -> std::unique_ptr<TReportView> {
        // Column widths are stored per report type ("TQueryFrame0"...).
        std::string widthKey = "T" + std::string(reportType) + "Frame";
        // For example, a report type "Query" gives the key "TQueryFrame".
        return std::make_unique<TReportListFrame>(report, std::move(widthKey), panels.ReportPanel,
                                                  panels.ParameterPanel, hooks);
    };
}

// The window is taken as a reference to a pointer, and the hooks capture that reference. The
// pointer is therefore read at each call and may be set after the factory is made, but the pointer
// variable must outlive every frame.
TReportViewFactory MainWindowFrames(TQuarryMain* const& window) {
    // Only OpenReport and NewTabOnce are filled here; the other hooks stay empty.
    TReportFrameHooks hooks;
    hooks.OpenReport = [&window](int nodeIndex) { window->SelectReport(nodeIndex, true, false); };
    hooks.NewTabOnce = [&window] { window->SetNewTabOnce(); };
    return MakeReportViewFactory(std::move(hooks));
}

} // namespace qfo
