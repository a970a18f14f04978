/*
 * Prints, for each of the three themes, a table of text and fill colour pairs with their contrast
 * ratios, and checks the ratio only for the pairs marked as made by the contrast helper. Pairs
 * builds the list from the colours SetupColors gives for the theme, and the parameterised test
 * walks it once per theme. Pairs the colour table fixes are printed and flagged below 3:1 but
 * never fail the test.
 */
#include "themes/ThemeColors.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

// A text colour and the fill it is drawn on, in one state of one theme.
struct TPair {
    const char* state;
    TColor text, fill;
    bool fromHelper; // produced by the contrast helper (else the colour table fixes it)
    // Picks the lower required ratio, 3:1 instead of 4.5:1.
    bool disabled;
};

// Lists the pairs of one theme; which ones count as helper-made can depend on the theme, as for
// the idle menu item, which is checked only in Modern Dark.
std::vector<TPair> Pairs(const TThemeColors& t) {
    // An item fill of ClNone means the item has no fill of its own, so its text is measured on the
    // given view colour instead.
    const auto fill = [&](TColor c, TColor view) { return c == ClNone ? view : c; };
    const auto& b = t.Button;
    const auto& m = t.MenuItem;
    const bool dark = t.Kind == TThemeKind::ModernDark;
    // Windows 7 draws the dock caption on B(3); the modern themes use B(2) when dark and the
    // active floating caption's fill when light.
    const bool modern = t.Kind != TThemeKind::Windows7;
    return {
        {"toolbar idle", b[BtnIdle].Text, t.ToolbarColor, true, false},
        {"toolbar disabled", b[BtnDisabled].Text, t.ToolbarColor, true, true},
        {"toolbar checked", b[BtnSelected].Text, b[BtnSelected].Fill, false, false},
        {"toolbar pushed", b[BtnPushed].Text, b[BtnPushed].Fill, true, false},
        {"toolbar hot", b[BtnHot].Text, b[BtnHot].Fill, true, false},
        {"toolbar disabled hot", b[BtnDisabledHot].Text, b[BtnDisabledHot].Fill, false, true},
        {"toolbar checked hot", b[BtnSelectedHot].Text, b[BtnSelectedHot].Fill, true, false},
        {"toolbar popup parent", b[BtnPopup].Text, b[BtnPopup].Fill, true, false},
        {"menu idle", m[MenuIdle].Text, fill(m[MenuIdle].Fill, t.PopupColor), dark, false},
        {"menu disabled", m[MenuDisabled].Text, t.PopupColor, true, true},
        {"menu hot", m[MenuHot].Text, m[MenuHot].Fill, true, false},
        {"menu disabled hot", m[MenuDisabledHot].Text, m[MenuDisabledHot].Fill, false, true},
        {"menu bar idle", t.Kind == TThemeKind::ModernLight ? t.B(1) : b[BtnIdle].Text, t.MenuBarColor, false,
         false},
        {"floating caption active", t.FloatingToolbar[0].Text, t.FloatingToolbar[0].Fill, true, false},
        {"floating caption inactive", t.FloatingToolbar[1].Text, t.FloatingToolbar[1].Fill, true, false},
        {"dock caption", 0x602000, modern ? (dark ? t.B(2) : t.FloatingToolbar[0].Fill) : t.B(3), false,
         false},
    };
}

class ContrastTableTest : public ::testing::TestWithParam<TThemeKind> {};

// Every text the contrast helper makes reads at 4.5:1 on its fill, 3:1 when disabled. The pairs that the
// colour table fixes by itself are printed beside them, for the record.
TEST_P(ContrastTableTest, HelperTextsReadOnTheirFills) {
    // Each parameter value runs the whole table once with that theme's colours.
    const TThemeColors t = SetupColors(GetParam());
    // The header widths match the row format below, so the columns line up.
    std::printf("%-28s %8s %8s %7s %s\n", "state", "text", "fill", "ratio", "source");
    for (const TPair& pair : Pairs(t)) {
        const double ratio = ContrastRatio(pair.text, pair.fill);
        // Both colours are printed after Resolve, as eight hex digits.
        std::printf("%-28s %08X %08X %7.2f %s%s\n", pair.state, Resolve(pair.text), Resolve(pair.fill), ratio,
                    pair.fromHelper ? "helper" : "fixed", !pair.fromHelper && ratio < 3 ? "  below 3:1" : "");
        if (pair.fromHelper) {
            // A disabled helper pair at 3.2 passes, while an enabled one at 4.4 fails and names
            // its state.
            EXPECT_GE(ratio, pair.disabled ? 3.0 : 4.5) << pair.state;
        }
    }
}

// The lambda names each instance after its theme, so results read as
// Themes/ContrastTableTest.HelperTextsReadOnTheirFills/ModernDark and so on.
INSTANTIATE_TEST_SUITE_P(Themes, ContrastTableTest,
                         ::testing::Values(TThemeKind::Windows7, TThemeKind::ModernDark,
                                           TThemeKind::ModernLight),
                         [](const auto& info) {
                             return std::string(info.param == TThemeKind::Windows7     ? "Windows7"
                                                : info.param == TThemeKind::ModernDark ? "ModernDark"
                                                                                       : "ModernLight");
                         });

} // namespace
} // namespace qfo
