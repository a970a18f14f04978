/*
 * Builds a theme's palette from six base colours per kind. Later fields read earlier ones, such as
 * the toolbar colour, the popup colour and the hot button state, so the order of assignments
 * matters. Most text and frame colours go through SetContrast against the surface they are drawn
 * on. A final pass maps the listed fields through Nearest, which turns system colours such as
 * ClWindow into plain values and leaves ClNone unchanged.
 */
#include "themes/ThemeColors.h"

namespace qfo {

namespace {

std::array<TColor, 6> BaseColors(TThemeKind kind) {
    switch (kind) {
    case TThemeKind::ModernDark:
        return {0x1E1D1C, 0x3F3D3B, 0x54504C, 0x686460, 0xA5A09B, 0xEAE6E2};
    case TThemeKind::ModernLight:
        return {0xFFFFFF, 0xEFD6B3, 0xFFEBD1, 0xA88963, 0x917755, 0x000000};
    case TThemeKind::Windows7:
        break;
    }
    // Windows7 breaks to this return, and so does any other value of kind.
    return {0xF5EAE5, 0xFEFDFB, 0xECD7D0, 0xD8AC91, 0xB79079, 0x000000};
}

TColor Contrasted(TColor c, TColor background, int threshold) {
    // Works on a copy, so a contrast-adjusted colour can be used inside an expression or
    // initializer.
    SetContrast(c, background, threshold);
    return c;
}

} // namespace

TThemeColors SetupColors(TThemeKind kind) {
    TThemeColors t;
    t.Kind = kind;
    t.Base = BaseColors(kind);
    const bool dark = kind == TThemeKind::ModernDark, light = kind == TThemeKind::ModernLight;
    const bool modern = dark || light;
    const TColor b1 = t.B(1), b2 = t.B(2), b3 = t.B(3), b4 = t.B(4), b5 = t.B(5), b6 = t.B(6);
    // Weight 150 counts in thousandths, giving 15 % of b4 and 85 % of 0x707070.
    const TColor grey = Blend(b4, 0x707070, 150);

    t.GripColor = modern ? b6 : 0x008000;
    t.GripShadeColor = modern ? b6 : 0x0000FF;
    t.GripLightColor = 0xFFFFFF;
    t.EdgeColor = MixNearest(b4, b3, 64);

    t.MenuBarColor = light ? b4 : b3;
    t.ToolbarColor = dark ? b3 : light ? 0xF5F5F5 : b2;
    t.PopupColor = dark ? b3 : light ? 0xFFFFFF : ClWindow;
    t.DockPanelColor = dark ? b4 : light ? t.ToolbarColor : t.PopupColor;
    // In the modern themes this starts from the popup colour itself, a ratio of 1, so SetContrast
    // moves it toward black or white until it reaches 4.5:1.
    t.PopupFrameColor = Contrasted(modern ? t.PopupColor : b3, t.PopupColor, 100);

    const TColor border = Contrasted(Blend(b1, b4, 15), t.ToolbarColor, 100);
    const TColor captionFill = dark ? b1 : b4;
    const TColor captionText = dark ? Contrasted(b4, b1, 200) : Contrasted(b1, b4, 200);
    const TColor inactiveText = Contrasted(grey, b1, 150);
    t.FloatingToolbar = {{{border, captionFill, captionText}, {border, b1, inactiveText}}};
    t.FloatingPanel = {{{b4, light ? b4 : b1, b1}, {b4, b1, inactiveText}}};

    auto& btn = t.Button;
    btn[BtnIdle] = {ClNone, Contrasted(dark ? b1 : b6, t.ToolbarColor, 150), ClNone};
    btn[BtnDisabled] = {ClNone, Contrasted(grey, t.ToolbarColor, 100), ClNone};
    btn[BtnSelected] = {Blend(b2, b3, 50), b6, Blend(b5, b6, 50)};
    btn[BtnPushed].Fill = b5;
    btn[BtnPushed].Text = Contrasted(0xFFFFFF, b5, 100);
    btn[BtnPushed].Frame = b4;
    btn[BtnHot].Fill = b3;
    btn[BtnHot].Text = Contrasted(b4, b3, 180);
    btn[BtnHot].Frame = Contrasted(b3, t.ToolbarColor, 100);
    btn[BtnDisabledHot] = {b5, grey, b5};
    auto& sh = btn[BtnSelectedHot];
    // A threshold of 30 asks for a ratio of only 1 + 3.5 * 30 / 100 = 2.05.
    sh.Fill = dark ? b1 : light ? b3 : Contrasted(b5, t.ToolbarColor, 30);
    sh.Text = Contrasted(modern ? b4 : 0xFFFFFF, sh.Fill, 180);
    sh.Frame = dark ? Contrasted(b3, t.ToolbarColor, 100) : Contrasted(b5, sh.Fill, 100);
    // Reads the idle button's text, so BtnIdle must be set before this line.
    btn[BtnPopup] = {t.ToolbarColor, btn[BtnIdle].Text, t.PopupFrameColor};

    auto& menu = t.MenuItem;
    menu[MenuIdle] = {light ? 0xFFFFFF : ClNone, dark ? Contrasted(b1, t.PopupColor, 180) : b6, ClNone};
    // Blend resolves the system colours first: 109 against 255 at 70 gives (7630 + 7650 + 50) /
    // 100 = 153 per channel.
    menu[MenuDisabled] = {ClNone, Contrasted(Blend(ClGrayText, ClWindow, 70), t.PopupColor, 80), ClNone};
    // Copies the hot button state as it stands here, so later changes to btn[BtnHot] would not
    // reach the menu.
    menu[MenuHot] = btn[BtnHot];
    menu[MenuDisabledHot] = {t.PopupColor, Blend(modern ? ClGrayText : 0x0000FF, ClWindow, 70), b5};

    t.PlainSeparatorColor = Contrasted(Blend(b4, ClWindow, 70), t.ToolbarColor, 50);
    t.SeparatorColor = t.PlainSeparatorColor;

    // These fields may still hold ClWindow, for example PopupColor in the Windows7 theme, so
    // resolving them here leaves plain colours in the palette.
    for (TColor* c : {&t.MenuBarColor, &t.ToolbarColor, &t.PopupColor, &t.DockPanelColor, &t.PopupFrameColor,
                      &t.SeparatorColor, &t.PlainSeparatorColor})
        *c = Nearest(*c);
    for (auto* rows : {&t.FloatingToolbar, &t.FloatingPanel})
        for (TCaptionColors& row : *rows)
            row = {Nearest(row.Border), Nearest(row.Fill), Nearest(row.Text)};
    for (TStateColors& row : t.MenuItem)
        row = {Nearest(row.Fill), Nearest(row.Text), Nearest(row.Frame)};
    for (TStateColors& row : t.Button)
        row = {Nearest(row.Fill), Nearest(row.Text), Nearest(row.Frame)};
    return t;
}

} // namespace qfo
