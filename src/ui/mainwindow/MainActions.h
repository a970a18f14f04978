#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace qfo {

// Every command of the main window: the main menu's, the toolbar's, the pop-ups' and the shortcut-only ones.
// Each action's object name is its name here with an "A" in front.
enum class TMainAction {
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileProperties,
    AnalyzeFromClipboard,
    Export,
    SendByEmail,
    PrintReport,
    CopyToClipboardMenu,
    Exit,
    AddBookmark,
    UpdateBookmark,
    EditBookmark,
    DeleteBookmark,
    BasedOnSessions,
    BasedOnVisitors,
    ViewAll,
    ViewHuman,
    ViewSpiders,
    ViewJavaScript,
    SplitPanes,
    Options,
    Find,
    FindNext,
    RefreshReport,
    HostResolving,
    EditGoals,
    ParseErrors,
    UserData,
    AllUsersData,
    ErrorLogFile,
    OS,
    UserAgent,
    SearchEngines,
    Status,
    SpiderList,
    SpiderDomains,
    Help,
    About,
    ResetTutorials,
    QuickStart,
    SampleLogs,
    CheckUpdates,
    Web,
    Feedback,
    Email,
    Recommend,
    Back,
    Forward,
    SwitchSessionBase,
    SwitchSessionType,
    SelectReport,
    KeepAndSelectReport,
    OpenNewTab,
    TabDuplicate,
    TabClose,
    CopyReportToClipboard,
    FindPrev,
    DebugParamsWindow,
};
inline constexpr std::size_t MainActionCount = static_cast<std::size_t>(TMainAction::DebugParamsWindow) + 1;

// The session views' choices in the order of their numbers (all, human, spiders, JavaScript).
inline constexpr std::array SessionViewActions = {TMainAction::ViewAll, TMainAction::ViewHuman,
                                                  TMainAction::ViewSpiders, TMainAction::ViewJavaScript};

// One command of the main window: its object name, caption, shortcut (Qt's portable text) and hint.
struct TActionInfo {
    TMainAction Id;
    std::string_view Name;
    std::string_view Caption;
    std::string_view Shortcut;
    std::string_view Hint;
};

// Every action in the order of TMainAction.
std::span<const TActionInfo> MainActionTable();
const TActionInfo& MainActionInfo(TMainAction action);

// One entry of a menu or of the toolbar: an action, a separator, a submenu's start (with its caption) and
// end, or the toolbar's theme drop-down.
struct TMenuEntry {
    enum TKind { Command, Separator, SubmenuStart, SubmenuEnd, StyleButton };
    TKind Kind;
    TMainAction Action{};
    std::string_view Caption{};
};

// The menus of the main menu bar in order.
struct TMenuInfo {
    std::string_view Caption;
    std::span<const TMenuEntry> Items;
};
std::span<const TMenuInfo> MainMenuTable();

// The main toolbar's items in order.
std::span<const TMenuEntry> MainToolbarTable();

// The icon of an action: the action and the name of its picture in the icon theme.
struct TActionIcon {
    TMainAction Action;
    std::string_view Icon;
};
// The actions that show a picture. The toolbar's session buttons take the picture of the choice in force.
std::span<const TActionIcon> MainActionIconTable();

} // namespace qfo
