#pragma once

#include "reports/ParamList.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qfo {

class TBookmarkList;
class TBookmarkItem;

// Which keys of a node's parameters come from the settings.
enum class TNodeSettings { None, MovingAverage, Countries, UserAgents };

// A fixed node of the report tree. Its index is its position in the fully expanded tree and the
// REPORTINDEX of every report it opens; a group heading and the bookmarks root open nothing.
struct TReportNode {
    int Index = 0;
    std::string_view Caption;
    int Image = 0;
    bool Group = false;
    // The keys the node opens with; empty texts are keys it does not set.
    std::string_view ReportType;
    std::string_view Value;
    std::string_view Description;
    std::string_view Sort;
    std::string_view SortDir;
    TNodeSettings Settings = TNodeSettings::None;
    std::span<const std::pair<std::string_view, std::string_view>> FurtherKeys;

    bool OpensReport() const { return !ReportType.empty(); }
};

inline constexpr int ReportNodeCount = 44;
inline constexpr int BookmarksNodeIndex = 43;

// The fixed nodes in tree order.
std::span<const TReportNode> ReportNodes();
// The fixed node of the index; null for a bookmark node or an index out of range.
const TReportNode* FindReportNode(int index);

// Sets the node's keys into the list, each replacing a value of the same name the list held: REPORTTYPE,
// REPORTINDEX, VALUE, REPORTDESC, the keys taken from the settings, SORT, SORTDIR and the further keys.
// False, with the list untouched, for a node that opens no report.
bool SetReportNodeParams(int index, TParamList& list);
// Sets a bookmark's stored keys into the list, each replacing a value of the same name, and the REPORTINDEX
// of the bookmark's node.
void SetBookmarkParams(const TBookmarkItem& bookmark, int nodeIndex, TParamList& list);
// The node's parameters alone; empty for a node that opens no report.
TParamList ReportNodeParams(int index);

// The list a node opens with when the current parameters are kept (a drill-down, a Shift+click): a copy of
// them without the old list position (SELECTEDITEM, LISTSCROLLPOS), then the node's keys.
TParamList NodeParamsKeeping(const TParamList& kept, int index);

// One node of the tree as the report tree and the report chooser show it.
struct TReportTreeEntry {
    int Index = 0;
    std::string Caption;
    int Image = 0;
    int Depth = 0; // 0 for groups and top-level nodes, 1 for the nodes below them
    bool Group = false;
    const TBookmarkItem* Bookmark = nullptr; // the bookmark of a node below "Bookmarks"
    bool Selected = false;
};

// Every node of the tree in order: the fixed nodes, then one node per bookmark below "Bookmarks", in the
// list's order (the main window sorts it by name first). The node of selectedIndex is marked selected.
std::vector<TReportTreeEntry> ReportTreeEntries(const TBookmarkList* bookmarks, int selectedIndex = -1);

} // namespace qfo
