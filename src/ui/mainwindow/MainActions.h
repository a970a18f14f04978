#pragma once

#include <span>
#include <string_view>

namespace qfo {

// One command of the main window: its object name, caption, shortcut (Qt's portable text) and hint.
struct TActionInfo {
    std::string_view Name;
    std::string_view Caption;
    std::string_view Shortcut;
    std::string_view Hint;
};

// Every action of the main window: the main menu's, the toolbar's, the pop-ups' and the shortcut-only ones.
std::span<const TActionInfo> MainActionTable();

// The menus of the main menu bar in order; each entry names an action, "-" a separator, or ">Caption" and
// "<" a submenu's start and end.
struct TMenuInfo {
    std::string_view Caption;
    std::span<const std::string_view> Items;
};
std::span<const TMenuInfo> MainMenuTable();

// The main toolbar's items in order, in the same notation ("Style" is the theme drop-down).
std::span<const std::string_view> MainToolbarTable();

// The icon of an action: its object name and the name of its picture in the icon theme.
struct TActionIcon {
    std::string_view Action;
    std::string_view Icon;
};
// The actions that show a picture. The toolbar's session buttons take the picture of the choice in force.
std::span<const TActionIcon> MainActionIconTable();

} // namespace qfo
