/*
 * Holds the main window's command set as constant tables and hands them out as spans. The tables
 * are each action's object name, caption, shortcut and hint; the menus as flat entry lists; the
 * toolbar; and the icons. Command entries refer to actions by TMainAction. The action table is
 * checked at compile time to be indexed by that value, so MainActionInfo can look a row up
 * directly. A submenu is written inline as a start marker, its entries and an end marker.
 */
#include "ui/mainwindow/MainActions.h"

#include <array>

namespace qfo {
namespace {

// Marker entries carrying no action. Style marks where the toolbar puts its style control.
constexpr TMenuEntry Separator{TMenuEntry::Separator};
constexpr TMenuEntry EndSubmenu{TMenuEntry::SubmenuEnd};
constexpr TMenuEntry Style{TMenuEntry::StyleButton};

// A command entry that names only the action; its caption, shortcut and hint come from the
// action's row in Actions.
constexpr TMenuEntry Item(TMainAction action) {
    return {TMenuEntry::Command, action};
}

// Opens a submenu with this caption. The entries up to the next EndSubmenu belong to it.
constexpr TMenuEntry Submenu(std::string_view caption) {
    return {TMenuEntry::SubmenuStart, {}, caption};
}

// Each row holds the id, object name, caption with & marking the mnemonic, shortcut text and
// status hint. An empty shortcut or hint means none. The last three rows have no caption and
// appear in none of the menu or toolbar tables here, so they act only through their shortcuts.
// Captions may repeat across actions, as "&All Sessions" does for ViewAll and SwitchSessionType.
constexpr TActionInfo Actions[] = {
    {TMainAction::FileNew, "AFileNew", "&New Project", "", "New project file"},
    {TMainAction::FileOpen, "AFileOpen", "&Open Project", "Ctrl+O", "Open project file"},
    {TMainAction::FileSave, "AFileSave", "&Save Project", "Ctrl+S", "Save project file"},
    {TMainAction::FileSaveAs, "AFileSaveAs", "Save Project &As...", "", "Save project files to another name"},
    {TMainAction::FileProperties, "AFileProperties", "&Properties", "F10", "Project file properties"},
    {TMainAction::AnalyzeFromClipboard, "AAnalyzeFromClipboard", "Analyze From C&lipboard", "Shift+Ctrl+V",
     "Analyze log lines from clipboard"},
    {TMainAction::Export, "AExport", "&Export", "", "Export to html"},
    {TMainAction::SendByEmail, "ASendByEmail", "Send by &E-mail", "", "Send this report by e-mail"},
    {TMainAction::PrintReport, "APrintReport", "Pr&int Selected Report", "Ctrl+P", "Print this report"},
    {TMainAction::CopyToClipboardMenu, "ACopyToClipboardMenu", "Copy to &Clipboard", "",
     "Copy report to clipboard"},
    {TMainAction::Exit, "AExit", "E&xit", "", "Close application"},
    {TMainAction::AddBookmark, "AAddBookmark", "&Add Current Report to Bookmarks", "Ctrl+D",
     "Add current report to bookmarks"},
    {TMainAction::UpdateBookmark, "AUpdateBookmark", "&Update Bookmark", "", "Update selected bookmark"},
    {TMainAction::EditBookmark, "AEditBookmark", "&Edit Bookmark", "", "Rename selected bookmark"},
    {TMainAction::DeleteBookmark, "ADeleteBookmark", "&Delete Bookmark", "", "Delete selected bookmark"},
    {TMainAction::BasedOnSessions, "ABasedOnSessions", "Based on IP and &timeout", "",
     "Sessions based on IP and timeout"},
    {TMainAction::BasedOnVisitors, "ABasedOnVisitors", "Based on &IP only", "", "Sessions based on IP only"},
    {TMainAction::ViewAll, "AViewAll", "&All Sessions", "", "View all sessions"},
    {TMainAction::ViewHuman, "AViewHuman", "&Human (Assumed)", "", "View human sessions"},
    {TMainAction::ViewSpiders, "AViewSpiders", "&Spiders (Assumed)", "", "View spider sessions"},
    {TMainAction::ViewJavaScript, "AViewJavaScript", "&JavaScript Only", "",
     "View sessions with JavaScript enabled"},
    {TMainAction::SplitPanes, "ASplitPanes", "&Split Panes", "", "Split report and parameter panes"},
    {TMainAction::Options, "AOptions", "&Options", "", "Program options"},
    {TMainAction::Find, "AFind", "&Find", "Ctrl+F", ""},
    {TMainAction::FindNext, "AFindNext", "Find &Next", "F3", ""},
    {TMainAction::RefreshReport, "ARefreshReport", "&Refresh", "F5", "Refresh report"},
    {TMainAction::HostResolving, "AHostResolving", "Host &Resolving", "", "Host resolving tool"},
    {TMainAction::EditGoals, "AEditGoals", "Edit &Goals", "", ""},
    {TMainAction::ParseErrors, "AParseErrors", "&Parsing problems", "", ""},
    {TMainAction::UserData, "AUserData", "&User Data", "", ""},
    {TMainAction::AllUsersData, "AAllUsersData", "&All Users Data", "", ""},
    {TMainAction::ErrorLogFile, "AErrorLogFile", "&Error Log File", "", ""},
    {TMainAction::OS, "AOS", "&Operating Systems", "", "Edit operating system list"},
    {TMainAction::UserAgent, "AUserAgent", "&Browsers", "", "Edit browser list"},
    {TMainAction::SearchEngines, "ASearchEngines", "&Search Engines", "", "Edit search engines list"},
    {TMainAction::Status, "AStatus", "Status and &Errors", "", "Edit status and error descriptions"},
    {TMainAction::SpiderList, "ASpiderList", "Sp&ider User Agents", "", ""},
    {TMainAction::SpiderDomains, "ASpiderDomains", "Spi&der Domains", "", ""},
    {TMainAction::Help, "AHelp", "&Help", "F1", "Help"},
    {TMainAction::About, "AAbout", "&About", "", "About program"},
    {TMainAction::ResetTutorials, "AResetTutorials", "&Reset All Tutorials", "", ""},
    {TMainAction::QuickStart, "AQuickStart", "&Home Screen", "", "Open Home screen"},
    {TMainAction::SampleLogs, "ASampleLogs", "Show &Sample Data", "", "Open sample log files"},
    {TMainAction::CheckUpdates, "ACheckUpdates", "Check for Updates", "", "Check for new version"},
    {TMainAction::Web, "AWeb", "Go to &Web site", "", "Visit Marrowby Software web site"},
    {TMainAction::Feedback, "AFeedback", "Send &Feedback (Web)", "", "Send feedback"},
    {TMainAction::Email, "AEmail", "Send &E-mail", "", "Send support e-mail"},
    {TMainAction::Recommend, "ARecommend", "&Recommend to a Friend", "", "Recommen software to a friend"},
    {TMainAction::Back, "ABack", "&Back", "Alt+Left", ""},
    {TMainAction::Forward, "AForward", "Forward", "Alt+Right", ""},
    {TMainAction::SwitchSessionBase, "ASwitchSessionBase", "IP/Timeout", "", "Switch session base"},
    {TMainAction::SwitchSessionType, "ASwitchSessionType", "&All Sessions", "", ""},
    {TMainAction::SelectReport, "ASelectReport", "&Select", "", "Select report"},
    {TMainAction::KeepAndSelectReport, "AKeepAndSelectReport", "&Keep parameters and Select", "",
     "Keep parameters and select report"},
    {TMainAction::OpenNewTab, "AOpenNewTab", "&Open in new tab", "", ""},
    {TMainAction::TabDuplicate, "ATabDuplicate", "&Duplicate", "", ""},
    {TMainAction::TabClose, "ATabClose", "&Close", "", ""},
    {TMainAction::CopyReportToClipboard, "ACopyReportToClipboard", "", "Ctrl+C", "Copy report to clipboard"},
    {TMainAction::FindPrev, "AFindPrev", "", "Shift+F3", ""},
    {TMainAction::DebugParamsWindow, "ADebugParamsWindow", "", "Ctrl+Alt+D", ""},
};

// The table is indexed by the action.
constexpr bool InActionOrder() {
    // Example: if the FileOpen row were moved first, Actions[0].Id would be 1 rather than 0, and
    // the check fails. A missing or extra row fails the count comparison.
    for (std::size_t i = 0; i < std::size(Actions); ++i)
        if (static_cast<std::size_t>(Actions[i].Id) != i)
            return false;
    return std::size(Actions) == MainActionCount;
}
// A misordered or incomplete table stops the build instead of making MainActionInfo return the
// wrong row.
static_assert(InActionOrder());

// The "&Recent" submenu holds no entries in this table.
constexpr std::array FileItems = {Item(TMainAction::FileNew),
                                  Item(TMainAction::FileOpen),
                                  Item(TMainAction::FileSave),
                                  Item(TMainAction::FileSaveAs),
                                  Submenu("&Recent"),
                                  EndSubmenu,
                                  Item(TMainAction::FileProperties),
                                  Separator,
                                  Item(TMainAction::AnalyzeFromClipboard),
                                  Separator,
                                  Item(TMainAction::Export),
                                  Item(TMainAction::SendByEmail),
                                  Item(TMainAction::PrintReport),
                                  Item(TMainAction::CopyToClipboardMenu),
                                  Separator,
                                  Item(TMainAction::Exit)};
constexpr std::array BookmarkItems = {Item(TMainAction::AddBookmark), Item(TMainAction::UpdateBookmark),
                                      Item(TMainAction::EditBookmark), Item(TMainAction::DeleteBookmark)};
// The "&Style" submenu is likewise empty here.
constexpr std::array ViewItems = {Submenu("&Style"),
                                  EndSubmenu,
                                  Separator,
                                  Item(TMainAction::BasedOnSessions),
                                  Item(TMainAction::BasedOnVisitors),
                                  Separator,
                                  Item(TMainAction::ViewAll),
                                  Item(TMainAction::ViewHuman),
                                  Item(TMainAction::ViewSpiders),
                                  Item(TMainAction::ViewJavaScript),
                                  Separator,
                                  Item(TMainAction::SplitPanes),
                                  Item(TMainAction::Options),
                                  Separator,
                                  Item(TMainAction::Find),
                                  Item(TMainAction::FindNext),
                                  Item(TMainAction::RefreshReport)};
// The "&Folders" submenu holds the three data-folder actions.
constexpr std::array ToolItems = {Item(TMainAction::HostResolving),
                                  Item(TMainAction::EditGoals),
                                  Item(TMainAction::ParseErrors),
                                  Submenu("&Folders"),
                                  Item(TMainAction::UserData),
                                  Item(TMainAction::AllUsersData),
                                  Item(TMainAction::ErrorLogFile),
                                  EndSubmenu,
                                  Separator,
                                  Item(TMainAction::OS),
                                  Item(TMainAction::UserAgent),
                                  Item(TMainAction::SearchEngines),
                                  Item(TMainAction::Status),
                                  Item(TMainAction::SpiderList),
                                  Item(TMainAction::SpiderDomains)};
constexpr std::array HelpItems = {Item(TMainAction::Help),
                                  Item(TMainAction::About),
                                  Item(TMainAction::ResetTutorials),
                                  Item(TMainAction::QuickStart),
                                  Item(TMainAction::SampleLogs),
                                  Item(TMainAction::CheckUpdates),
                                  Separator,
                                  Item(TMainAction::Web),
                                  Item(TMainAction::Feedback),
                                  Item(TMainAction::Email),
                                  Item(TMainAction::Recommend)};

// The menus in menu-bar order, each with its entry table.
constexpr TMenuInfo Menus[] = {
    {"&File", FileItems},  {"&Bookmarks", BookmarkItems}, {"&View", ViewItems},
    {"&Tools", ToolItems}, {"&Help", HelpItems},
};

// The Style marker places the style control right after Options. The two session switches close
// the toolbar.
constexpr std::array ToolbarItems = {Item(TMainAction::FileNew),
                                     Item(TMainAction::FileOpen),
                                     Item(TMainAction::FileSave),
                                     Item(TMainAction::FileProperties),
                                     Item(TMainAction::Options),
                                     Style,
                                     Separator,
                                     Item(TMainAction::Back),
                                     Item(TMainAction::Forward),
                                     Item(TMainAction::RefreshReport),
                                     Item(TMainAction::QuickStart),
                                     Separator,
                                     Item(TMainAction::SwitchSessionBase),
                                     Item(TMainAction::SwitchSessionType)};

// Covers only some actions and, unlike Actions, has no order check. A row's position is not its
// action's value, so this table cannot be indexed by the action.
constexpr TActionIcon ActionIcons[] = {
    {TMainAction::FileNew, "document-new"},
    {TMainAction::FileOpen, "document-open"},
    {TMainAction::FileSave, "document-save"},
    {TMainAction::FileSaveAs, "document-save-as"},
    {TMainAction::FileProperties, "document-properties"},
    {TMainAction::AnalyzeFromClipboard, "edit-paste"},
    {TMainAction::Export, "text-html"},
    {TMainAction::SendByEmail, "mail-message-new"},
    {TMainAction::PrintReport, "document-print"},
    {TMainAction::CopyToClipboardMenu, "edit-copy"},
    {TMainAction::Exit, "system-log-out"},
    {TMainAction::AddBookmark, "bookmark-new"},
    {TMainAction::DeleteBookmark, "edit-delete"},
    {TMainAction::BasedOnSessions, "appointment-new"},
    {TMainAction::BasedOnVisitors, "computer"},
    {TMainAction::ViewAll, "system-users"},
    {TMainAction::ViewHuman, "face-smile"},
    {TMainAction::ViewSpiders, "emblem-system"},
    {TMainAction::ViewJavaScript, "text-x-script"},
    {TMainAction::Options, "preferences-system"},
    {TMainAction::Find, "edit-find"},
    {TMainAction::RefreshReport, "view-refresh"},
    {TMainAction::HostResolving, "network-server"},
    {TMainAction::Help, "help-browser"},
    {TMainAction::About, "dialog-information"},
    {TMainAction::QuickStart, "go-home"},
    {TMainAction::Back, "go-previous"},
    {TMainAction::Forward, "go-next"},
};

} // namespace

std::span<const TActionInfo> MainActionTable() {
    return Actions;
}

// Indexes directly, which the static_assert makes valid for every value below MainActionCount.
const TActionInfo& MainActionInfo(TMainAction action) {
    return Actions[static_cast<std::size_t>(action)];
}

// Returns the menus in the order given in Menus.
std::span<const TMenuInfo> MainMenuTable() {
    return Menus;
}

// Returns the toolbar entries, markers included, in the order given in ToolbarItems.
std::span<const TMenuEntry> MainToolbarTable() {
    return ToolbarItems;
}

// Returns only the actions that have an icon, in table order.
std::span<const TActionIcon> MainActionIconTable() {
    return ActionIcons;
}

} // namespace qfo
