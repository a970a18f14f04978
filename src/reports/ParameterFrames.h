#pragma once

#include "reports/ParameterFrame.h"

#include <memory>

namespace qfo {

// The parameter frame of each kind of report, with its pages in their order.

// "Date", "File", "Referrer", "Visitor": every report but the trend and paths reports.
std::unique_ptr<TParameterFrame> MakeStandardParameterFrame();
// "Trend Parameters", then the four standard pages.
std::unique_ptr<TParameterFrame> MakeTrendParameterFrame();
// "Path", then the four standard pages.
std::unique_ptr<TParameterFrame> MakePathParameterFrame();

} // namespace qfo
