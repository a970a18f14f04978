/*
 * Builds the program's settings store from two tables: single settings, each with a sub-key and a
 * default, and recent-value lists for combo boxes, each expanded into numbered slots.
 * CreateProgramSettings hands the backend to a new TRegistryCenter, sets the program key, adds
 * every Settings row in table order, marks the proxy password protected, and then adds the recent
 * slots. All recent slots get an empty std::string as their default, so they are held as strings.
 */
#include "model/SettingsCatalogue.h"

namespace qfo {
namespace {

// One row of the settings table; rows that share a subKey such as "\\Network" are grouped under
// it, and most rows use the empty sub-key.
struct Setting {
    const char* subKey;
    const char* name;
    // The alternative the initialiser selects is the stored kind: 230 is an int32, 0.0 for
    // LastAutoCheck a double, true a bool, and text defaults are spelled as std::string so they
    // are held as strings.
    TSettingValue defaultValue;
};

// Recent values of one combo box: "stem1" .. "stemN" in a sub-key; value 1 is the most recent.
struct RecentList {
    const char* subKey;
    const char* stem;
    // Number of slots; the names run from stem1 to stem followed by this count.
    int count;
};

// Added to the store in this order; the code below looks one row up again by name, so that name
// must stay in the table.
const Setting Settings[] = {
    {"", "ReportsPanelWidth", 230},
    {"", "ParameterPanelWidth", 230},
    {"", "PageWildcard", std::string("*.html; *.htm; *.asp; *.aspx; *.php; *.shtml; *.txt; *.")},
    {"", "FileWildcard", std::string("*.exe; *.zip; *.cgi; *.dll; *.pdf; *.rar")},
    {"", "ImageWildcard", std::string("*.jpeg; *.jpg; *.gif; *.png")},
    {"", "PageColor", 15059110},
    {"", "FileColor", 65535},
    {"", "ImageColor", 16744703},
    {"", "SessionTimeout", 30},
    {"", "Priority", 1},
    {"", "QuickStart", true},
    {"", "LastAutoCheck", 0.0},
    {"", "AutoCheck", true},
    // The update-information page (https only); the build sets its address.
    {"", "UpdateInfoURL", std::string(QFO_UPDATE_INFO_URL)},
    {"", "FirstStart", true},
    {"", "LastSpiderFilter", 0},
    {"", "Style", std::string("Modern Dark")},
    {"", "ShowOpenTasks", false},
    {"", "SplitPanes", true},
    {"", "ShowPageLogs", true},
    {"", "ShowFileLogs", true},
    {"", "ShowImageLogs", true},
    {"", "ShowOtherLogs", true},
    {"", "LastSessionType", 0},
    {"", "AutoLoadLastFile", false},
    {"", "ShowGlobalFiltersWarning", true},
    {"", "PlaySoundWhenResolvingDone", false},
    {"", "ReportFontName", std::string("Segoe UI")},
    {"", "ReportFontSize", 8},
    {"", "ResolvingURL", std::string()},
    {"", "ResolvingAlways", false},
    // Where error reports go (https only); empty: reports are never sent, only copied.
    {"", "CrashReportURL", std::string()},
    {"", "ExportKeepParameters", false},
    {"", "DontShowHybridWarning", false},
    {"\\UserInterface", "ShowReportInfo", true},
    {"\\UserInterface", "StartupShowTab", 0},
    {"\\UserInterface", "ReportBrowsing", 0},
    {"\\UserInterface", "MaxLinesClipboard", 100},
    {"\\ReportDefaults", "TrendShowValue", 0},
    {"\\ReportDefaults", "TrendGroupBy", 0},
    {"\\ReportDefaults", "CountriesIncludeUnknown", false},
    {"\\ReportDefaults", "CountriesPercentLimit", 10},
    {"\\ReportDefaults", "UserAgentsIncludeUnknown", false},
    {"\\ReportDefaults", "UserAgentsPercentLimit", 0},
    {"\\ReportDefaults", "MovingAverage", 10},
    {"\\Network", "UseProxy", false},
    {"\\Network", "ProxyServer", std::string()},
    {"\\Network", "ProxyPort", 8080},
    {"\\Network", "ProxyUsername", std::string()},
    {"\\Network", "ProxyPassword", std::string()},
    {"\\Cache", "UseCache", true},
    {"\\Cache", "MaxSize", 200},
    {"\\Cache", "KeepCompressed", true},
    {"\\Tutorials", "TutStart", true},
    {"\\Tutorials", "TutProject", true},
};

// Several lists share the "\\QFORecent" sub-key and are told apart only by their stems. The 23
// rows give 22 × 20 + 10 = 450 slots.
constexpr RecentList RecentLists[] = {
    {"\\RecentWildcards", "Wildcard", 20},
    {"\\RecentWildcards2", "Wildcard2", 20},
    {"\\RecentReferers", "Referer", 20},
    {"\\RecentRefererGroups", "RefererGroup", 20},
    {"\\RecentSearchPhrases", "SearchPhrase", 20},
    {"\\RecentSearchWords", "SearchWord", 20},
    {"\\RecentQueries", "Query", 20},
    {"\\RecentQueryParts", "QueryPart", 20},
    {"\\RecentStatuses", "Status", 20},
    {"\\RecentPaths", "Path", 20},
    {"\\RecentHosts", "Host", 20},
    {"\\RecentIPs", "IP", 20},
    {"\\RecentUserAgents", "UserAgent", 20},
    {"\\RecentVisitorIDs", "VisitorID", 20},
    {"\\QFORecent", "QFOFolders", 20},
    {"\\QFORecent", "QFODomains", 20},
    {"\\QFORecent", "QFOIndex", 20},
    {"\\QFORecent", "QFOFileFilter", 20},
    {"\\QFORecent", "QFOHostFilter", 20},
    {"\\QFORecent", "QFOQueryFilter", 20},
    {"\\QFORecent", "QFOReferrerFilter", 20},
    {"\\QFORecent", "QFOStatusFilter", 20},
    {"\\QFORecent", "ExportFolders", 10},
};

} // namespace

std::unique_ptr<TRegistryCenter> CreateProgramSettings(std::unique_ptr<TSettingsBackend> backend) {
    auto center = std::make_unique<TRegistryCenter>(std::move(backend));
    center->SetKey(std::string(ProgramSettingsKey));
    TKeyValues& values = center->Values();
    for (const Setting& setting : Settings)
        values.Add(setting.name, setting.defaultValue, setting.subKey);
    // FindByName's result is used without a check, so this relies on the Settings table holding a
    // row named "ProxyPassword".
    values.FindByName("ProxyPassword")->SetProtected(true);
    for (const RecentList& list : RecentLists)
        for (int number = 1; number <= list.count; ++number)
            values.Add(list.stem + std::to_string(number), std::string(), list.subKey);
    return center;
}

} // namespace qfo
