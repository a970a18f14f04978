#pragma once

#include "ui/frames/ReportListFrame.h"
#include "ui/frames/ReportViewFactory.h"

namespace qfo {

// The factory of every report's frame: a list frame (with its chart) bound to the report, its parameter
// pages for the parameter panel.
TReportViewFactory MakeReportViewFactory(TReportFrameHooks hooks);

class TQuarryMain;
// The factory for the main window whose address the pointer holds once the window exists: drill-downs
// open their reports through it.
TReportViewFactory MainWindowFrames(TQuarryMain* const& window);

struct TAppServices;
// The program's main window over the program's reports, showing them in their frames.
std::unique_ptr<TQuarryMain> CreateMainWindow(TAppServices& services);

} // namespace qfo
