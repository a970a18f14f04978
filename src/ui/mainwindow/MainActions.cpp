#include "ui/mainwindow/MainActions.h"

#include <array>

namespace qfo {
namespace {

using namespace std::string_view_literals;

constexpr TActionInfo Actions[] = {
    {"AFileNew", "&New Project", "", "New project file"},
    {"AFileOpen", "&Open Project", "Ctrl+O", "Open project file"},
    {"AFileSave", "&Save Project", "Ctrl+S", "Save project file"},
    {"AFileSaveAs", "Save Project &As...", "", "Save project files to another name"},
    {"AFileProperties", "&Properties", "F10", "Project file properties"},
    {"AAnalyzeFromClipboard", "Analyze From C&lipboard", "Shift+Ctrl+V", "Analyze log lines from clipboard"},
    {"AExport", "&Export", "", "Export to html"},
    {"ASendByEmail", "Send by &E-mail", "", "Send this report by e-mail"},
    {"APrintReport", "Pr&int Selected Report", "Ctrl+P", "Print this report"},
    {"ACopyToClipboardMenu", "Copy to &Clipboard", "", "Copy report to clipboard"},
    {"AExit", "E&xit", "", "Close application"},
    {"AAddBookmark", "&Add Current Report to Bookmarks", "Ctrl+D", "Add current report to bookmarks"},
    {"AUpdateBookmark", "&Update Bookmark", "", "Update selected bookmark"},
    {"AEditBookmark", "&Edit Bookmark", "", "Rename selected bookmark"},
    {"ADeleteBookmark", "&Delete Bookmark", "", "Delete selected bookmark"},
    {"ABasedOnSessions", "Based on IP and &timeout", "", "Sessions based on IP and timeout"},
    {"ABasedOnVisitors", "Based on &IP only", "", "Sessions based on IP only"},
    {"AViewAll", "&All Sessions", "", "View all sessions"},
    {"AViewHuman", "&Human (Assumed)", "", "View human sessions"},
    {"AViewSpiders", "&Spiders (Assumed)", "", "View spider sessions"},
    {"AViewJavaScript", "&JavaScript Only", "", "View sessions with JavaScript enabled"},
    {"ASplitPanes", "&Split Panes", "", "Split report and parameter panes"},
    {"AOptions", "&Options", "", "Program options"},
    {"AFind", "&Find", "Ctrl+F", ""},
    {"AFindNext", "Find &Next", "F3", ""},
    {"ARefreshReport", "&Refresh", "F5", "Refresh report"},
    {"AHostResolving", "Host &Resolving", "", "Host resolving tool"},
    {"AEditGoals", "Edit &Goals", "", ""},
    {"AParseErrors", "&Parsing problems", "", ""},
    {"AUserData", "&User Data", "", ""},
    {"AAllUsersData", "&All Users Data", "", ""},
    {"AErrorLogFile", "&Error Log File", "", ""},
    {"AOS", "&Operating Systems", "", "Edit operating system list"},
    {"AUserAgent", "&Browsers", "", "Edit browser list"},
    {"ASearchEngines", "&Search Engines", "", "Edit search engines list"},
    {"AStatus", "Status and &Errors", "", "Edit status and error descriptions"},
    {"ASpiderList", "Sp&ider User Agents", "", ""},
    {"ASpiderDomains", "Spi&der Domains", "", ""},
    {"AHelp", "&Help", "F1", "Help"},
    {"AAbout", "&About", "", "About program"},
    {"AResetTutorials", "&Reset All Tutorials", "", ""},
    {"AQuickStart", "&Home Screen", "", "Open Home screen"},
    {"ASampleLogs", "Show &Sample Data", "", "Open sample log files"},
    {"ACheckUpdates", "Check for Updates", "", "Check for new version"},
    {"AWeb", "Go to &Web site", "", "Visit Marrowby Software web site"},
    {"AFeedback", "Send &Feedback (Web)", "", "Send feedback"},
    {"AEmail", "Send &E-mail", "", "Send support e-mail"},
    {"ARecommend", "&Recommend to a Friend", "", "Recommen software to a friend"},
    {"ABack", "&Back", "Alt+Left", ""},
    {"AForward", "Forward", "Alt+Right", ""},
    {"ASwitchSessionBase", "IP/Timeout", "", "Switch session base"},
    {"ASwitchSessionType", "&All Sessions", "", ""},
    {"ASelectReport", "&Select", "", "Select report"},
    {"AKeepAndSelectReport", "&Keep parameters and Select", "", "Keep parameters and select report"},
    {"AOpenNewTab", "&Open in new tab", "", ""},
    {"ATabDuplicate", "&Duplicate", "", ""},
    {"ATabClose", "&Close", "", ""},
    {"ACopyReportToClipboard", "", "Ctrl+C", "Copy report to clipboard"},
    {"AFindPrev", "", "Shift+F3", ""},
    {"ADebugParamsWindow", "", "Ctrl+Alt+D", ""},
};

constexpr std::array FileItems = {"AFileNew"sv,
                                  "AFileOpen"sv,
                                  "AFileSave"sv,
                                  "AFileSaveAs"sv,
                                  ">&Recent"sv,
                                  "<"sv,
                                  "AFileProperties"sv,
                                  "-"sv,
                                  "AAnalyzeFromClipboard"sv,
                                  "-"sv,
                                  "AExport"sv,
                                  "ASendByEmail"sv,
                                  "APrintReport"sv,
                                  "ACopyToClipboardMenu"sv,
                                  "-"sv,
                                  "AExit"sv};
constexpr std::array BookmarkItems = {"AAddBookmark"sv, "AUpdateBookmark"sv, "AEditBookmark"sv,
                                      "ADeleteBookmark"sv};
constexpr std::array ViewItems = {">&Style"sv,
                                  "<"sv,
                                  "-"sv,
                                  "ABasedOnSessions"sv,
                                  "ABasedOnVisitors"sv,
                                  "-"sv,
                                  "AViewAll"sv,
                                  "AViewHuman"sv,
                                  "AViewSpiders"sv,
                                  "AViewJavaScript"sv,
                                  "-"sv,
                                  "ASplitPanes"sv,
                                  "AOptions"sv,
                                  "-"sv,
                                  "AFind"sv,
                                  "AFindNext"sv,
                                  "ARefreshReport"sv};
constexpr std::array ToolItems = {"AHostResolving"sv,
                                  "AEditGoals"sv,
                                  "AParseErrors"sv,
                                  ">&Folders"sv,
                                  "AUserData"sv,
                                  "AAllUsersData"sv,
                                  "AErrorLogFile"sv,
                                  "<"sv,
                                  "-"sv,
                                  "AOS"sv,
                                  "AUserAgent"sv,
                                  "ASearchEngines"sv,
                                  "AStatus"sv,
                                  "ASpiderList"sv,
                                  "ASpiderDomains"sv};
constexpr std::array HelpItems = {
    "AHelp"sv, "AAbout"sv, "AResetTutorials"sv, "AQuickStart"sv, "ASampleLogs"sv, "ACheckUpdates"sv,
    "-"sv,     "AWeb"sv,   "AFeedback"sv,       "AEmail"sv,      "ARecommend"sv};

constexpr TMenuInfo Menus[] = {
    {"&File", FileItems},  {"&Bookmarks", BookmarkItems}, {"&View", ViewItems},
    {"&Tools", ToolItems}, {"&Help", HelpItems},
};

constexpr std::array ToolbarItems = {"AFileNew"sv,
                                     "AFileOpen"sv,
                                     "AFileSave"sv,
                                     "AFileProperties"sv,
                                     "AOptions"sv,
                                     "Style"sv,
                                     "-"sv,
                                     "ABack"sv,
                                     "AForward"sv,
                                     "ARefreshReport"sv,
                                     "AQuickStart"sv,
                                     "-"sv,
                                     "ASwitchSessionBase"sv,
                                     "ASwitchSessionType"sv};

constexpr TActionIcon ActionIcons[] = {
    {"AFileNew", "document-new"},
    {"AFileOpen", "document-open"},
    {"AFileSave", "document-save"},
    {"AFileSaveAs", "document-save-as"},
    {"AFileProperties", "document-properties"},
    {"AAnalyzeFromClipboard", "edit-paste"},
    {"AExport", "text-html"},
    {"ASendByEmail", "mail-message-new"},
    {"APrintReport", "document-print"},
    {"ACopyToClipboardMenu", "edit-copy"},
    {"AExit", "system-log-out"},
    {"AAddBookmark", "bookmark-new"},
    {"ADeleteBookmark", "edit-delete"},
    {"ABasedOnSessions", "appointment-new"},
    {"ABasedOnVisitors", "computer"},
    {"AViewAll", "system-users"},
    {"AViewHuman", "face-smile"},
    {"AViewSpiders", "emblem-system"},
    {"AViewJavaScript", "text-x-script"},
    {"AOptions", "preferences-system"},
    {"AFind", "edit-find"},
    {"ARefreshReport", "view-refresh"},
    {"AHostResolving", "network-server"},
    {"AHelp", "help-browser"},
    {"AAbout", "dialog-information"},
    {"AQuickStart", "go-home"},
    {"ABack", "go-previous"},
    {"AForward", "go-next"},
};

} // namespace

std::span<const TActionInfo> MainActionTable() {
    return Actions;
}

std::span<const TMenuInfo> MainMenuTable() {
    return Menus;
}

std::span<const std::string_view> MainToolbarTable() {
    return ToolbarItems;
}

std::span<const TActionIcon> MainActionIconTable() {
    return ActionIcons;
}

} // namespace qfo
