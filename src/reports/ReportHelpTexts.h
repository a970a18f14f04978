#pragma once

#include <string_view>

namespace qfo {

// The short explanation of what the report of a tree node counts, shown in the help pane under the report
// and above it in an HTML export; empty for groups, "Query Parts", bookmarks and unknown indexes.
std::string_view ReportHelpText(int reportIndex);

} // namespace qfo
