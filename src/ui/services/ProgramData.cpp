/*
 * Sets up program-wide data before the main window is built: the application names, the reference
 * files and data, and a registry of report types built on first use.
 */
#include "ui/services/ProgramData.h"

#include "model/FirstStart.h"
#include "model/ReferenceData.h"
#include "platform/DataFolders.h"
#include "reports/AllReports.h"
#include "reports/ReportRegistry.h"

#include <QApplication>

namespace qfo {

bool PrepareProgram(TPrompter& prompter, const std::function<void(std::string_view stepText)>& onStep) {
    // The names come first, because Qt derives settings and standard data locations from them.
    QApplication::setApplicationName("Quarry Fen Orbit");
    QApplication::setApplicationDisplayName("Quarry Fen Orbit");
    QApplication::setOrganizationName("Marrowby Software");
    InstallReferenceFiles(GetShippedDataFolder());
    try {
        LoadReferenceData(prompter, onStep);
    } catch (const EReferenceDataError& error) {
        prompter.ShowError(ReferenceDataErrorText(error));
        return false;
    }
    if (onStep)
        onStep("Initializing...");
    return true;
}

const TReportRegistry& ProgramReports() {
    static const TReportRegistry registry = [] {
        TReportRegistry all;
        RegisterAllReports(all);
        return all;
    }();
    return registry;
}

} // namespace qfo
