#pragma once

#include "themes/ThemeColor.h"

#include <array>

namespace qfo {

enum class TThemeKind { Windows7, ModernDark, ModernLight };

struct TStateColors {
    TColor Fill = ClNone;
    TColor Text = ClNone;
    TColor Frame = ClNone;
};

struct TCaptionColors {
    TColor Border = ClNone;
    TColor Fill = ClNone;
    TColor Text = ClNone;
};

// Rows of the button table, chosen from an item's state.
enum TButtonRow {
    BtnIdle,
    BtnDisabled,
    BtnSelected,
    BtnPushed,
    BtnHot,
    BtnDisabledHot,
    BtnSelectedHot,
    BtnPopup
};
// Rows of the popup menu item table.
enum TMenuRow { MenuIdle, MenuDisabled, MenuHot, MenuDisabledHot };

// The colour table of a toolbar theme, derived from its six base colours.
struct TThemeColors {
    TThemeKind Kind = TThemeKind::Windows7;
    std::array<TColor, 6> Base{}; // BaseColor1 .. BaseColor6
    TColor GripColor = 0, GripShadeColor = 0, GripLightColor = 0, EdgeColor = 0;

    TColor MenuBarColor = 0, ToolbarColor = 0, PopupColor = 0, DockPanelColor = 0, PopupFrameColor = 0;
    std::array<TCaptionColors, 2> FloatingToolbar{}; // active, inactive
    std::array<TCaptionColors, 2> FloatingPanel{};
    std::array<TStateColors, 4> MenuItem{};
    std::array<TStateColors, 8> Button{};
    TColor SeparatorColor = 0, PlainSeparatorColor = 0;

    TColor B(int n) const { return Base[static_cast<std::size_t>(n - 1)]; }
};

TThemeColors SetupColors(TThemeKind kind);

} // namespace qfo
