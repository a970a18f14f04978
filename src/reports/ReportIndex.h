/*
 * Names the tree indexes of the reports that other reports open directly. These are the same
 * numbers the help-text table is keyed on, so 14 (query parts) has no help text there.
 */
#pragma once

namespace qfo {

// Report-tree indexes of the reports that other reports open directly.
inline constexpr int AllFilesReportIndex = 7;
inline constexpr int QueriesReportIndex = 13;
inline constexpr int QueryPartsReportIndex = 14;
inline constexpr int RefererPagesReportIndex = 16;
inline constexpr int RefererGroupsReportIndex = 17;
inline constexpr int SearchPhrasesReportIndex = 19;
inline constexpr int SearchWordsReportIndex = 20;
inline constexpr int PathsReportIndex = 24;
inline constexpr int RegionsReportIndex = 28;
inline constexpr int CitiesReportIndex = 29;
inline constexpr int DomainsReportIndex = 31;
inline constexpr int SessionsReportIndex = 40;
inline constexpr int HitsReportIndex = 41;

} // namespace qfo
