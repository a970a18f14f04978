#include "ui/ReportFrames.h"

#include "ui/ProgramData.h"
#include "ui/QuarryMain.h"

#include <string>

namespace qfo {

TReportViewFactory MakeReportViewFactory(TReportFrameHooks hooks) {
    return [hooks = std::move(hooks)](std::string_view reportType, TReport& report,
                                      TReportPanels panels) -> std::unique_ptr<TReportView> {
        // Column widths are stored per report type ("TQueryFrame0"...).
        std::string widthKey = "T" + std::string(reportType) + "Frame";
        return std::make_unique<TReportListFrame>(report, std::move(widthKey), panels.ReportPanel,
                                                  panels.ParameterPanel, hooks);
    };
}

TReportViewFactory MainWindowFrames(TQuarryMain* const& window) {
    TReportFrameHooks hooks;
    hooks.OpenReport = [&window](int nodeIndex) { window->SelectReport(nodeIndex, true, false); };
    hooks.NewTabOnce = [&window] { window->SetNewTabOnce(); };
    return MakeReportViewFactory(std::move(hooks));
}

std::unique_ptr<TQuarryMain> CreateMainWindow(TAppServices& services) {
    // The frames reach the window through a pointer that is set once the window exists.
    auto window = std::make_shared<TQuarryMain*>(nullptr);
    TReportViewFactory frames = MainWindowFrames(*window);
    auto created = std::make_unique<TQuarryMain>(
        services, ProgramReports(),
        [window, frames](std::string_view type, TReport& report, TReportPanels panels) {
            return frames(type, report, panels);
        });
    *window = created.get();
    return created;
}

} // namespace qfo
