#pragma once

namespace qfo {

class TReport;

// The help context of the frame that shows the report (F1 opens the help there).
int ReportFrameHelpContext(const TReport& report);
// Whether the report's frame offers Find: every list frame but the overview's, whose rows are fixed.
bool ReportSearchEnabled(const TReport& report);

} // namespace qfo
