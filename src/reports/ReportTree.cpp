/*
 * Defines the fixed report tree and the parameter lists its nodes open. Nodes is a constant table
 * indexed by tree position: each opening node names a REPORTTYPE, the value, description and sort
 * it sets, which settings it reads and further constant keys. SetReportNodeParams writes these
 * into a TParamList, reading the settings at call time. The other functions build on it: they make
 * fresh lists, lists that keep the current parameters, and bookmark lists, plus the flat entry
 * list the tree view draws, where bookmark nodes are numbered after the fixed ones.
 */
#include "reports/ReportTree.h"

#include "model/BookmarkList.h"
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"

#include <array>
#include <string>

namespace qfo {
namespace {

using TKeys = std::array<std::pair<std::string_view, std::string_view>, 1>;
// These key sets are shared by several nodes; as constexpr arrays at namespace scope they live for
// the whole program, so the spans in Nodes stay valid.
constexpr TKeys AnyHit{{{"HITLEVEL", "0"}}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> EntryPath{
    {{"PATHINDEX", "1"}, {"PATHCOUNT", "1"}}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> ExitPath{
    {{"PATHINDEX", "2"}, {"PATHCOUNT", "1"}}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> AllPaths{
    {{"PATHINDEX", "0"}, {"PATHCOUNT", "1"}}};
// Restricts the all-files report to hits with status 404; node 38 uses it with the same REPORTTYPE
// and VALUE as node 7.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> NotFound{
    {{"VISITEDSTATUS", "404"}, {"HITLEVEL", "1"}}};

constexpr TNodeSettings Moving = TNodeSettings::MovingAverage;
constexpr TNodeSettings Places = TNodeSettings::Countries;
constexpr TNodeSettings Agents = TNodeSettings::UserAgents;
constexpr TNodeSettings NoSettings = TNodeSettings::None;

// A group heading has no report type, so OpensReport is false and SetReportNodeParams rejects it.
constexpr TReportNode GroupNode(int index, std::string_view caption) {
    return {index, caption, 0, true, {}, {}, {}, {}, {}, NoSettings, {}};
}

// Each row's index must equal its position, because FindReportNode indexes the array directly
// while ReportTreeEntries reports node.Index. Fields follow TReportNode's order: index, caption,
// image, group, REPORTTYPE, VALUE, REPORTDESC, SORT, SORTDIR, settings, further keys. An extra row
// fails to compile against ReportNodeCount. The Bookmarks row has an empty type and so opens
// nothing.
constexpr std::array<TReportNode, ReportNodeCount> Nodes{{
    {0, "Overview", 1, false, "OverviewReport", "", "Overview", "", "", NoSettings, {}},
    GroupNode(1, "Traffic"),
    {2, "Visitors trend", 4, false, "TrendReport", "Visitors", "Visitors trend", "0", "1", Moving, {}},
    {3, "Hits trend", 3, false, "TrendReport", "Hits", "Hits trend", "0", "1", Moving, {}},
    {4, "Bandwidth trend", 5, false, "TrendReport", "Bandwidth", "Bandwidth trend", "0", "1", Moving, {}},
    {5, "Bps trend", 6, false, "TrendReport", "Bps", "Bandwidth per second trend", "0", "1", Moving, {}},
    GroupNode(6, "Files and queries"),
    {7, "All files", 28, false, "Files", "All files", "Visitors accessed any file", "1", "-1", NoSettings,
     AnyHit},
    {8, "Pages", 21, false, "Files", "Pages", "Visitors accessed page", "1", "-1", NoSettings, AnyHit},
    {9, "Files", 13, false, "Files", "Files", "Visitors accessed file", "1", "-1", NoSettings, AnyHit},
    {10, "Images", 22, false, "Files", "Images", "Visitors accessed image", "1", "-1", NoSettings, AnyHit},
    {11, "File types", 33, false, "Files", "File types", "File types accessed", "1", "-1", NoSettings,
     AnyHit},
    {12, "Directories", 23, false, "Files", "Directories", "Visitors accessed directories", "1", "-1",
     NoSettings, AnyHit},
    {13, "Queries", 24, false, "Queries", "Queries", "Queries", "1", "-1", NoSettings, {}},
    {14, "Query Parts", 34, false, "Queries", "Query Parts", "Query Parts", "1", "-1", NoSettings, {}},
    GroupNode(15, "Referrers"),
    {16, "Referrer Pages", 8, false, "Referers", "Referers", "Referrers", "1", "-1", NoSettings, {}},
    {17,
     "Referrer Groups",
     9,
     false,
     "RefererGroups",
     "Referer Groups",
     "Referrer Groups",
     "1",
     "-1",
     NoSettings,
     {}},
    {18,
     "Search Engines",
     25,
     false,
     "RefererGroups",
     "Search Engines",
     "Referring Search Engines",
     "1",
     "-1",
     NoSettings,
     {}},
    {19,
     "Search Engine Phrases",
     10,
     false,
     "SearchEnginePhrasesReport",
     "Search Engine Phrases",
     "Search Engine Phrases",
     "2",
     "-1",
     NoSettings,
     {}},
    {20,
     "Search Engine Words",
     11,
     false,
     "SearchEngineWordsReport",
     "Search Engine Words",
     "Search Engine Words",
     "1",
     "-1",
     NoSettings,
     {}},
    GroupNode(21, "Visitor behavior"),
    {22, "Top Entry pages", 19, false, "Paths", "Entry pages", "Entry pages", "1", "-1", NoSettings,
     EntryPath},
    {23, "Top Exit pages", 20, false, "Paths", "Exit pages", "Exit pages", "1", "-1", NoSettings, ExitPath},
    {24, "Paths", 12, false, "Paths", "Paths", "Paths", "1", "-1", NoSettings, AllPaths},
    {25,
     "Time Spent",
     36,
     false,
     "TimeSpent",
     "TimeSpent",
     "Time spent on the website",
     "1",
     "-1",
     NoSettings,
     {}},
    GroupNode(26, "Visitor info"),
    {27, "Countries", 7, false, "LocationReport", "Countries", "Visitor countries", "1", "-1", Places, {}},
    {28, "Regions", 31, false, "LocationReport", "Regions", "Visitor regions", "1", "-1", Places, {}},
    {29, "Cities", 29, false, "LocationReport", "Cities", "Visitor cities", "1", "-1", Places, {}},
    {30, "Cookie IDs", 37, false, "CookieIDs", "CookieIDs", "Cookie IDs", "1", "-1", NoSettings, {}},
    {31, "Domains", 32, false, "Domains", "Domains", "Domains", "2", "-1", NoSettings, {}},
    {32,
     "Operating Systems",
     14,
     false,
     "UserAgentReport",
     "Operating Systems",
     "Visitor operating systems",
     "1",
     "-1",
     Agents,
     {}},
    {33, "Browsers", 15, false, "UserAgentReport", "Browsers", "Visitor browsers", "1", "-1", Agents, {}},
    {34,
     "Screen Resolutions",
     35,
     false,
     "Resolutions",
     "Resolutions",
     "Screen Resolutions",
     "1",
     "-1",
     NoSettings,
     {}},
    {35, "Users", 30, false, "Users", "Users", "Authenticated users", "1", "-1", NoSettings, {}},
    GroupNode(36, "Technical"),
    {37, "Status/Errors", 16, false, "Statuses", "Statuses", "Status / Errors", "2", "-1", NoSettings, {}},
    {38, "Page not found (404)", 17, false, "Files", "All files", "Page not found (404 errors)", "1", "-1",
     NoSettings, NotFound},
    GroupNode(39, "Raw data"),
    {40, "Sessions", 2, false, "SessionReport", "", "Sessions", "0", "1", NoSettings, {}},
    {41, "Hits", 3, false, "LogItemsReport", "", "Hits", "0", "1", NoSettings, {}},
    {42,
     "Raw User Agents",
     26,
     false,
     "RawUserAgents",
     "RawUserAgents",
     "Raw User Agents",
     "1",
     "-1",
     NoSettings,
     {}},
    {43, "Bookmarks", 18, false, "", "", "", "", "", NoSettings, {}},
}};

// Each call reads the registry center afresh, so a node's list takes the settings in force when it
// is built.
std::string SettingText(std::string_view name) {
    return VarToStr(GetRegistryCenter().Values().GetValue(name));
}

// Boolean settings go into the list as the words yes or no.
std::string YesNoSetting(std::string_view name) {
    return VarToBool(GetRegistryCenter().Values().GetValue(name)) ? "yes" : "no";
}

// This only sets keys and never removes them: a list kept from a trend node still holds
// MOVINGAVERAGECOUNT after a countries node is set into it, and countries and user-agent nodes
// overwrite the same two names.
void SetSettingsKeys(TNodeSettings settings, TParamList& list) {
    switch (settings) {
    case TNodeSettings::None:
        break;
    case TNodeSettings::MovingAverage:
        list.SetValue("MOVINGAVERAGECOUNT", SettingText("MovingAverage"));
        break;
    case TNodeSettings::Countries:
        list.SetValue("IncludeUnknown", YesNoSetting("CountriesIncludeUnknown"));
        list.SetValue("LimitPercent", SettingText("CountriesPercentLimit"));
        break;
    case TNodeSettings::UserAgents:
        list.SetValue("IncludeUnknown", YesNoSetting("UserAgentsIncludeUnknown"));
        list.SetValue("LimitPercent", SettingText("UserAgentsPercentLimit"));
        break;
    }
}

// An empty table field means not set, so the list keeps any value it already has; e.g. Overview
// leaves SORT as it was.
void SetIfGiven(TParamList& list, std::string_view name, std::string_view value) {
    if (!value.empty())
        list.SetValue(name, value);
}

} // namespace

std::span<const TReportNode> ReportNodes() {
    return Nodes;
}

const TReportNode* FindReportNode(int index) {
    // Bookmark indices start at ReportNodeCount, so they fall outside the range and give null.
    if (index < 0 || index >= ReportNodeCount)
        return nullptr;
    return &Nodes[static_cast<std::size_t>(index)];
}

bool SetReportNodeParams(int index, TParamList& list) {
    const TReportNode* node = FindReportNode(index);
    // Group headings and the Bookmarks root return here before any SetValue, leaving the list
    // untouched.
    if (!node || !node->OpensReport())
        return false;
    list.SetValue("REPORTTYPE", node->ReportType);
    list.SetValue("REPORTINDEX", std::to_string(node->Index));
    SetIfGiven(list, "VALUE", node->Value);
    list.SetValue("REPORTDESC", node->Description);
    SetSettingsKeys(node->Settings, list);
    SetIfGiven(list, "SORT", node->Sort);
    SetIfGiven(list, "SORTDIR", node->SortDir);
    // Further keys go last and override any same-named key set above; e.g. node 38 adds
    // VISITEDSTATUS 404 and HITLEVEL 1.
    for (const auto& [name, value] : node->FurtherKeys)
        list.SetValue(name, value);
    return true;
}

void SetBookmarkParams(const TBookmarkItem& bookmark, int nodeIndex, TParamList& list) {
    // The stored text is parsed and each name/value pair merged in, so keys of the target list
    // that the bookmark lacks survive.
    const TParamList stored = TParamList::FromText(bookmark.Params);
    for (const std::string& line : stored.Lines())
        list.SetValue(TParamList::NameOf(line), TParamList::ValueOf(line));
    // Set after the stored keys, so the bookmark's tree node wins over any REPORTINDEX saved
    // inside the bookmark.
    list.SetValue("REPORTINDEX", std::to_string(nodeIndex));
}

TParamList ReportNodeParams(int index) {
    TParamList list;
    SetReportNodeParams(index, list);
    return list;
}

TParamList NodeParamsKeeping(const TParamList& kept, int index) {
    TParamList list = kept;
    // The old selection and scroll position refer to the previous report's rows, so they go before
    // the node's keys are added.
    list.Remove("SELECTEDITEM");
    list.Remove("LISTSCROLLPOS");
    // For a node that opens no report, the kept list comes back with only the two position keys
    // removed.
    SetReportNodeParams(index, list);
    return list;
}

std::vector<TReportTreeEntry> ReportTreeEntries(const TBookmarkList* bookmarks, int selectedIndex) {
    std::vector<TReportTreeEntry> entries;
    for (const TReportNode& node : Nodes) {
        // Groups, Overview (index 0) and Bookmarks sit at depth 0; every other fixed node sits at
        // depth 1.
        const bool topLevel = node.Group || node.Index == 0 || node.Index == BookmarksNodeIndex;
        entries.push_back({node.Index, std::string(node.Caption), node.Image, topLevel ? 0 : 1, node.Group,
                           nullptr, node.Index == selectedIndex});
    }
    // A null bookmark list skips this loop. Bookmark i gets index ReportNodeCount + i (the third
    // bookmark is 46) and points into the list, which must outlive the entries.
    for (int i = 0; bookmarks && i < bookmarks->Count(); ++i) {
        const TBookmarkItem& bookmark = bookmarks->GetItem(i);
        const int index = ReportNodeCount + i;
        entries.push_back(
            {index, bookmark.Name, bookmark.ImageIndex, 1, false, &bookmark, index == selectedIndex});
    }
    return entries;
}

} // namespace qfo
