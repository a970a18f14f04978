#pragma once

namespace qfo {

// Report-tree indexes of the reports that other reports open directly.
inline constexpr int SessionsReportIndex = 40;
inline constexpr int HitsReportIndex = 41;

} // namespace qfo
