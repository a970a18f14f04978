/*
 * Paints theme routines onto small images and checks single pixels against the colours of the
 * Windows 7, Modern Dark and Modern Light tables. Paint starts each canvas in one fixed colour, so
 * a pixel still equal to Untouched shows a routine left it alone, and Pixel reads a pixel back as
 * a TColor that compares directly with the table values. The three tables are built once and
 * shared by all tests. Besides painting, the tests check how item states choose a button row and
 * colours, and how a disabled image becomes a silhouette.
 */
#include "themes/ThemePainting.h"
#include "ui/TestApplication.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace qfo {
namespace {

// Alpha is dropped and the channels are packed with Rgb, in the same layout as the theme's
// colours.
TColor Pixel(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return Rgb(c.red(), c.green(), c.blue());
}

// Paints on a canvas filled with a colour no routine uses, so that untouched pixels show.
QImage Paint(int width, int height, const std::function<void(QPainter&)>& paint) {
    // RGB32 has no alpha, so each painted pixel reads back as a plain colour.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Equals the fill colour of Paint, so a comparison with it means the pixel was not painted.
constexpr TColor Untouched = Rgb(1, 2, 3);

// The static is built on the first call and reused by every later test, and the other two tables
// work the same way.
const TThemeColors& Windows7() {
    static const TThemeColors t = SetupColors(TThemeKind::Windows7);
    return t;
}
const TThemeColors& Dark() {
    static const TThemeColors t = SetupColors(TThemeKind::ModernDark);
    return t;
}
const TThemeColors& Light() {
    static const TThemeColors t = SetupColors(TThemeKind::ModernLight);
    return t;
}

// Row 0 carries the fifth argument's colour B(3), and every row from 9 to 19, the lower half of
// the 20-row rectangle, is flat B(2).
TEST(PaintingTest, PushedGradientRunsFromTheDarkerTopAndStaysFlatBelowTheMiddle) {
    const TThemeColors& t = Windows7();
    const QImage image =
        Paint(10, 20, [&](QPainter& p) { GlassGradient(p, QRect(0, 0, 10, 20), t.B(2), true, t.B(3)); });
    EXPECT_EQ(Pixel(image, 5, 0), t.B(3));
    for (int y = 9; y < 20; ++y)
        EXPECT_EQ(Pixel(image, 5, y), t.B(2)) << y;
}

// With the colours swapped the top row is B(2), row 9 falls below B(3) in red and green, and the
// bottom row is back at B(3).
TEST(PaintingTest, HoverGradientStartsDarkerThanItsMiddleBelowTheHalfAndReturnsToIt) {
    const TThemeColors& t = Windows7();
    const QImage image =
        Paint(10, 20, [&](QPainter& p) { GlassGradient(p, QRect(0, 0, 10, 20), t.B(3), true, t.B(2)); });
    EXPECT_EQ(Pixel(image, 0, 0), t.B(2));
    const TColor below = Pixel(image, 0, 9);
    EXPECT_LT(Red(below), Red(t.B(3)));
    EXPECT_LT(Green(below), Green(t.B(3)));
    EXPECT_EQ(Pixel(image, 0, 19), t.B(3));
    // Gradients of one and two pixels have no upper half: they start at the turning colour, never dividing
    // by zero.
    const auto turn = [](int middle, int edge) { return edge + 15 * (middle - edge) / 8; };
    const TColor m = Rgb(turn(Red(t.B(3)), Red(t.B(2))), turn(Green(t.B(3)), Green(t.B(2))),
                         turn(Blue(t.B(3)), Blue(t.B(2))));
    // Heights of one and two pixels give no upper half, so the single checked row must already
    // hold the turning colour m.
    for (const int height : {1, 2}) {
        const QImage thin = Paint(
            3, height, [&](QPainter& p) { GlassGradient(p, QRect(0, 0, 3, height), t.B(3), true, t.B(2)); });
        EXPECT_EQ(Pixel(thin, 1, 0), m) << height;
    }
}

// Each state must paint its frame at both opposite corners and the top of its gradient one row
// down from the edge.
TEST(PaintingTest, ButtonsTakeTheFrameAndGradientOfTheirState) {
    struct Case {
        const char* name;
        TItemState item;
        TColor frame, top;
    };
    const TThemeColors& t = Windows7();
    const auto& b = t.Button;
    const Case cases[] = {
        {"hot", {.Hot = true}, b[BtnHot].Frame, t.B(2)},
        {"pushed", {.Pushed = true, .Hot = true}, b[BtnPushed].Frame, t.B(3)},
        {"checked", {.Selected = true}, b[BtnSelected].Frame, t.B(2)},
        {"checked hot", {.Hot = true, .Selected = true}, b[BtnSelectedHot].Frame, t.B(2)},
        {"idle", {}, Untouched, Untouched},
    };
    for (const Case& c : cases) {
        const QImage image =
            Paint(24, 22, [&](QPainter& p) { PaintButton(p, t, QRect(0, 0, 24, 22), c.item); });
        // (0, 0) and (23, 21) are the first and last pixels of the 24 × 22 rectangle.
        EXPECT_EQ(Pixel(image, 0, 0), c.frame) << c.name;
        EXPECT_EQ(Pixel(image, 23, 21), c.frame) << c.name;
        // Row 1 is the first row inside the frame, where the gradient begins.
        EXPECT_EQ(Pixel(image, 12, 1), c.top) << c.name;
    }
}

// Without Hot, a pushed item or a popup parent keeps only its frame, so the centre pixel stays
// Untouched.
TEST(PaintingTest, PushedAndPopupParentItemsAwayFromTheMouseGetOnlyTheirFrame) {
    const TThemeColors& t = Windows7();
    for (const TItemState item : {TItemState{.Pushed = true}, TItemState{.PopupParent = true}}) {
        const QImage image =
            Paint(24, 22, [&](QPainter& p) { PaintButton(p, t, QRect(0, 0, 24, 22), item); });
        // The expected frame comes from ButtonStateColors for the same state, so the test follows
        // whatever row that picks.
        EXPECT_EQ(Pixel(image, 0, 0), ButtonStateColors(t, item).Frame);
        EXPECT_EQ(Pixel(image, 12, 11), Untouched);
    }
}

TEST(PaintingTest, SmallControlsSitAtTheirPoints) {
    struct Case {
        const char* name;
        std::function<void(QPainter&)> paint;
        QPoint point;
        TColor colour;
    };
    const TThemeColors& t = Windows7();
    const auto& b = t.Button;
    // The pane is 40 wide, covering x 0 to 39, so the separator at x 40 and its highlight at x 41
    // lie just past it.
    const QRect pane(0, 0, 40, 20), box(0, 0, 13, 13), scroll(0, 0, 16, 12);
    const Case cases[] = {
        // Pane separators: part 2 at the right edge (x 40), part 1 three pixels in (x 37), from top + 4 down
        // to bottom - 4, with a highlight one pixel right from top + 5 to bottom - 3.
        {"separator top", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {40, 4}, t.B(4)},
        {"separator end", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {40, 16}, t.B(4)},
        {"separator past", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {40, 17}, Untouched},
        {"separator above", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {40, 3}, Untouched},
        {"highlight", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {41, 5}, 0xFFFFFF},
        {"highlight end", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 2); }, {41, 17}, 0xFFFFFF},
        {"inner separator", [&](QPainter& p) { PaintStatusBarSeparator(p, t, pane, 1); }, {37, 10}, t.B(4)},
        // Check box: the border, and the mark through (x - 2, y) .. (x + 4, y - 4) with x = 5, y = 7 inside
        // the border.
        {"check border",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked, false); },
         {0, 0},
         t.B(4)},
        {"check mark",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked, false); },
         {5, 9},
         b[BtnIdle].Text},
        {"check mark tip",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked, false); },
         {9, 3},
         b[BtnIdle].Text},
        {"unchecked", [&](QPainter& p) { PaintCheckControl(p, t, box, 0, false); }, {5, 9}, Untouched},
        {"hot fill",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckHot, false); },
         {2, 10},
         b[BtnHot].Fill},
        {"hot border",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckHot, false); },
         {0, 6},
         b[BtnHot].Frame},
        {"pushed mark",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked | CheckPushed, false); },
         {5, 9},
         b[BtnPushed].Text},
        {"disabled keeps the border",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckDisabled | CheckHot, false); },
         {0, 6},
         t.B(4)},
        {"disabled mark",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked | CheckDisabled, false); },
         {5, 9},
         b[BtnDisabled].Text},
        {"radio dot",
         [&](QPainter& p) { PaintCheckControl(p, t, box, CheckChecked, true); },
         {6, 6},
         b[BtnIdle].Text},
        // Scroll buttons: frame, fill, and the arrow at the centre.
        {"scroll frame",
         [&](QPainter& p) { PaintScrollButton(p, t, scroll, false, TArrow::Down); },
         {0, 0},
         t.B(4)},
        {"scroll fill",
         [&](QPainter& p) { PaintScrollButton(p, t, scroll, false, TArrow::Down); },
         {1, 1},
         t.B(1)},
        {"scroll arrow",
         [&](QPainter& p) { PaintScrollButton(p, t, scroll, false, TArrow::Down); },
         {8, 6},
         b[BtnIdle].Text},
        {"hot scroll",
         [&](QPainter& p) { PaintScrollButton(p, t, scroll, true, TArrow::Up); },
         {1, 1},
         b[BtnHot].Fill},
    };
    // The canvas is 44 × 22, wider than the pane, so pixels at x 40 and 41 fall inside the image.
    for (const Case& c : cases) {
        const QImage image = Paint(44, 22, c.paint);
        // The expected colour goes through Resolve before it is compared with the painted pixel.
        EXPECT_EQ(Pixel(image, c.point.x(), c.point.y()), Resolve(c.colour)) << c.name;
    }
}

// QRect(10, -20, 40, 20) spans x 10 to 49 and rows -20 to -1, just above the popup.
TEST(PaintingTest, APopupJoinsTheMenuBarItemThatOpenedIt) {
    for (const TThemeColors* t : {&Windows7(), &Dark(), &Light()}) {
        // The item sits above the popup's top edge from x 10 to 49.
        const QImage popup = Paint(100, 60, [&](QPainter& p) {
            PaintPopupFrame(p, *t, QRect(0, 0, 100, 60), QRect(10, -20, 40, 20));
        });
        // Across the opener's width the top edge opens: its end columns 10 and 49 stay frame,
        // while 11 to 48 take the toolbar colour.
        EXPECT_EQ(Pixel(popup, 10, 0), Resolve(t->PopupFrameColor));
        EXPECT_EQ(Pixel(popup, 11, 0), Resolve(t->ToolbarColor));
        EXPECT_EQ(Pixel(popup, 48, 0), Resolve(t->ToolbarColor));
        EXPECT_EQ(Pixel(popup, 49, 0), Resolve(t->PopupFrameColor));
        // Away from the opener the frame is whole, as at the middle of the bottom row.
        EXPECT_EQ(Pixel(popup, 30, 59), Resolve(t->PopupFrameColor));
    }
}

// Each mark is drawn in the idle button text colour, and nearby pixels outside the mark stay
// Untouched.
TEST(PaintingTest, MarksSitAtTheirPoints) {
    const TThemeColors& t = Windows7();
    const TColor idleText = t.Button[BtnIdle].Text;
    // Check mark in 16 x 16: x = 8 - 2, y = 8 + 1; the outline runs (4,7), (6,9), (10,5).
    const QImage check = Paint(16, 16, [&](QPainter& p) { PaintCheckMark(p, t, QRect(0, 0, 16, 16), {}); });
    // (10, 6) and (6, 10) lie one row below outline points, so the stroke is at least two rows
    // thick there.
    for (const QPoint point : {QPoint(4, 7), QPoint(6, 9), QPoint(10, 5), QPoint(10, 6), QPoint(6, 10)})
        EXPECT_EQ(Pixel(check, point.x(), point.y()), idleText) << point.x() << "," << point.y();
    // The lower-right corner is outside the mark.
    EXPECT_EQ(Pixel(check, 12, 12), Untouched);
    // Drop-down arrow in 12 x 12 around (6, 6): (4,6), (8,6), (6,8).
    const QImage arrow =
        Paint(12, 12, [&](QPainter& p) { PaintDropDownArrow(p, t, QRect(0, 0, 12, 12), {}); });
    // The arrow points down from its base at row 6 to its tip at (6, 8), and (6, 7) lies inside
    // it.
    for (const QPoint point : {QPoint(4, 6), QPoint(8, 6), QPoint(6, 8), QPoint(6, 7)})
        EXPECT_EQ(Pixel(arrow, point.x(), point.y()), idleText) << point.x() << "," << point.y();
    // Row 5 is above the base, so it stays unpainted.
    EXPECT_EQ(Pixel(arrow, 6, 5), Untouched);
    // Disabled text colours the arrow of a disabled item.
    const QImage disabled = Paint(
        12, 12, [&](QPainter& p) { PaintDropDownArrow(p, t, QRect(0, 0, 12, 12), {.Enabled = false}); });
    EXPECT_EQ(Pixel(disabled, 6, 8), t.Button[BtnDisabled].Text);
}

// Windows 7 toolbars show a gradient with an edge line at the bottom, the modern themes paint one
// flat colour, and with the menu-bar flag set every theme paints flat menu-bar colour.
TEST(PaintingTest, ToolbarsGetGlassOnlyInWindows7AndMenuBarsNever) {
    const QRect bar(0, 0, 200, 26);
    const TThemeColors& w7 = Windows7();
    const QImage toolbar = Paint(200, 26, [&](QPainter& p) { PaintToolbarFrame(p, w7, bar, false); });
    // Top-left is B(1) while top-middle is B(2), so the top row is not flat.
    EXPECT_EQ(Pixel(toolbar, 0, 0), w7.B(1));
    EXPECT_EQ(Pixel(toolbar, 100, 0), w7.B(2));
    // The bottom row is EdgeColor in the middle but B(3) at the right corner.
    EXPECT_EQ(Pixel(toolbar, 100, 25), w7.EdgeColor);
    EXPECT_EQ(Pixel(toolbar, 199, 25), w7.B(3));
    for (const TThemeColors* t : {&w7, &Dark(), &Light()}) {
        // Passing true selects the menu-bar look, which is flat at the corners and the centre
        // alike.
        const QImage menuBar = Paint(200, 26, [&](QPainter& p) { PaintToolbarFrame(p, *t, bar, true); });
        for (const QPoint point : {QPoint(0, 0), QPoint(100, 12), QPoint(199, 25)})
            EXPECT_EQ(Pixel(menuBar, point.x(), point.y()), t->MenuBarColor);
    }
    for (const TThemeColors* t : {&Dark(), &Light()}) {
        const QImage flat = Paint(200, 26, [&](QPainter& p) { PaintToolbarFrame(p, *t, bar, false); });
        EXPECT_EQ(Pixel(flat, 0, 0), t->ToolbarColor);
        EXPECT_EQ(Pixel(flat, 100, 25), t->ToolbarColor);
    }
}

// Row 0 is B(5), row 1 B(2) and the last row B(3).
TEST(PaintingTest, StatusBarHasItsTopLinesAndTheGripItsDots) {
    const TThemeColors& t = Windows7();
    const QImage bar = Paint(100, 20, [&](QPainter& p) { PaintStatusBar(p, t, QRect(0, 0, 100, 20)); });
    EXPECT_EQ(Pixel(bar, 50, 0), t.B(5));
    EXPECT_EQ(Pixel(bar, 50, 1), t.B(2));
    EXPECT_EQ(Pixel(bar, 50, 19), t.B(3));
    // The bottom-left dot of the grip has its top-left pixel at (right - 12, bottom - 4).
    const QImage grip = Paint(20, 20, [&](QPainter& p) { PaintSizeGrip(p, t, QRect(0, 0, 20, 20)); });
    EXPECT_EQ(Pixel(grip, 8, 16), MixNearest(t.B(1), t.B(4), 16));
    // Each dot is a diagonal run: its top-left, middle and lower-right pixels mix B(1) with B(4)
    // and then with the button highlight, at rising weights.
    EXPECT_EQ(Pixel(grip, 9, 17), MixNearest(t.B(1), t.B(4), 64));
    EXPECT_EQ(Pixel(grip, 10, 18), MixNearest(t.B(1), ClBtnHighlight, 128));
    // (16, 8) is the mirror of (8, 16) across the diagonal, the dot at the top of the grip.
    EXPECT_EQ(Pixel(grip, 16, 8), MixNearest(t.B(1), t.B(4), 16));
    // (8, 8) stays unpainted, so the dots stay in the lower-right part of the rectangle.
    EXPECT_EQ(Pixel(grip, 8, 8), Untouched);
}

TEST(PaintingTest, PopupsAndTheirItems) {
    for (const TThemeColors* t : {&Windows7(), &Dark(), &Light()}) {
        // Every theme gives its popup a frame edge and a popup-coloured inside.
        const QImage frame = Paint(60, 40, [&](QPainter& p) { PaintPopupFrame(p, *t, QRect(0, 0, 60, 40)); });
        EXPECT_EQ(Pixel(frame, 0, 0), Resolve(t->PopupFrameColor));
        EXPECT_EQ(Pixel(frame, 30, 20), Resolve(t->PopupColor));
    }
    const QRect item(0, 0, 120, 22);
    // The item only names the popup view; no hot, pushed or selected flag is set.
    const TItemState idle{.View = TView::Popup};
    // "Modern Light" fills idle popup items white; the others leave the popup colour.
    EXPECT_EQ(
        Pixel(Paint(120, 22, [&](QPainter& p) { PaintMenuItemFrame(p, Light(), item, 22, idle); }), 80, 10),
        0xFFFFFFu);
    // Modern Dark leaves the idle item in the popup colour.
    EXPECT_EQ(
        Pixel(Paint(120, 22, [&](QPainter& p) { PaintMenuItemFrame(p, Dark(), item, 22, idle); }), 80, 10),
        Dark().PopupColor);
    // The image column is a horizontal glass gradient starting at left + 1.
    const TThemeColors& w7 = Windows7();
    const QImage hot = Paint(120, 22, [&](QPainter& p) {
        PaintMenuItemFrame(p, w7, item, 22, {.View = TView::Popup, .Hot = true});
    });
    // (1, 11) is in the image column, the first column inside the item, halfway down its 22 rows.
    EXPECT_EQ(Pixel(hot, 1, 11), w7.B(2));
    // The hot frame starts at x 2 on the top row and ends at (118, 21), short of the right and
    // bottom edges.
    EXPECT_EQ(Pixel(hot, 2, 0), w7.MenuItem[MenuHot].Frame);
    EXPECT_EQ(Pixel(hot, 118, 21), w7.MenuItem[MenuHot].Frame);
    // Separators: the line starts past the image column in popups; toolbars get an etched pair.
    const QImage separator =
        Paint(120, 8, [&](QPainter& p) { PaintMenuSeparator(p, w7, QRect(0, 0, 120, 8), 22); });
    // With an image column of 22, the separator line starts at x 31, and x 30 still shows the
    // popup behind it.
    EXPECT_EQ(Pixel(separator, 31, 4), w7.SeparatorColor);
    // The test expects ClWindow to paint as white, and any other popup colour as itself.
    EXPECT_EQ(Pixel(separator, 30, 4), w7.PopupColor == ClWindow ? 0xFFFFFFu : w7.PopupColor);
    const QImage etched =
        Paint(8, 24, [&](QPainter& p) { PaintToolbarSeparator(p, w7, QRect(0, 0, 8, 24), false); });
    // The etched pair is white at x 4 with B(3) one column to its left.
    EXPECT_EQ(Pixel(etched, 4, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(etched, 3, 10), w7.B(3));
}

// ButtonRow ranks the flags: disabled first, then popup parent over pushed, pushed over selected,
// selected over hot; with none set the row is BtnIdle.
TEST(PaintingTest, ItemStateRowsFollowTheState) {
    struct Case {
        TItemState item;
        int row;
    };
    const Case cases[] = {
        {{.Enabled = false}, BtnDisabled},
        {{.Enabled = false, .KeyboardHot = true}, BtnDisabledHot},
        {{.Pushed = true, .PopupParent = true}, BtnPopup},
        {{.Pushed = true, .Selected = true}, BtnPushed},
        {{.Selected = true}, BtnSelected},
        {{.KeyboardHot = true, .Selected = true}, BtnSelectedHot},
        {{.Hot = true}, BtnHot},
        {{}, BtnIdle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonRow(c.item), c.row);
    // A disabled popup item hovered by keyboard shows light red text in "Windows 7".
    const TItemState disabledHot{.View = TView::Popup, .Enabled = false, .KeyboardHot = true};
    // 0x0000FF is red in this colour layout, as the red constant further down shows, blended with
    // ClWindow at weight 70.
    EXPECT_EQ(ItemStateColors(Windows7(), disabledHot).Text, Blend(0x0000FF, ClWindow, 70));
    // Menu-bar items of "Modern Light" have white text when idle and the idle button colours otherwise.
    EXPECT_EQ(ItemStateColors(Light(), {.View = TView::MenuBar}).Text, 0xFFFFFFu);
    // Once hot, a Modern Light menu-bar item leaves white text for the idle button text.
    EXPECT_EQ(ItemStateColors(Light(), {.View = TView::MenuBar, .Hot = true}).Text,
              Light().Button[BtnIdle].Text);
}

TEST(PaintingTest, EditItemsHaveTheirFramesAndFieldAtTheirPoints) {
    struct Case {
        const char* name;
        TView view;
        bool enabled, hot;
        QPoint point;
        TColor colour;
    };
    const TThemeColors& t = Windows7();
    // A fixed field colour lets the tests tell field pixels apart from frames and from Untouched.
    constexpr TColor field = Rgb(200, 100, 50);
    // A 40 x 20 item: its own frame at the edge, the edit's frame one pixel in, the field inside that.
    const Case cases[] = {
        {"menu: nothing at the edge", TView::Popup, true, false, {0, 0}, Untouched},
        {"menu: light frame inside", TView::Popup, true, false, {1, 1}, t.B(1)},
        {"menu: light frame right", TView::Popup, true, false, {38, 10}, t.B(1)},
        {"menu: field", TView::Popup, true, false, {2, 2}, field},
        {"menu hot: item frame", TView::Popup, true, true, {0, 0}, t.MenuItem[MenuHot].Frame},
        {"menu hot: field frame", TView::Popup, true, true, {1, 1}, field},
        {"toolbar: field frame", TView::Toolbar, true, false, {1, 1}, field},
        {"toolbar: nothing at the edge", TView::Toolbar, true, false, {39, 19}, Untouched},
        {"disabled: frame", TView::Popup, false, false, {1, 1}, t.Button[BtnDisabled].Text},
        {"disabled: no field", TView::Popup, false, false, {20, 10}, Untouched},
    };
    for (const Case& c : cases) {
        // Only the view, enabled and hot flags vary; the rest keep their defaults.
        const TItemState item{.View = c.view, .Enabled = c.enabled, .Hot = c.hot};
        const QImage image =
            Paint(40, 20, [&](QPainter& p) { PaintEditFrame(p, t, QRect(0, 0, 40, 20), {}, item, field); });
        EXPECT_EQ(Pixel(image, c.point.x(), c.point.y()), Resolve(c.colour)) << c.name;
    }
}

TEST(PaintingTest, EditButtonsSitAtTheRightWithTheirArrows) {
    struct Case {
        const char* name;
        TEditButton button;
        int state;
        QPoint point;
        TColor colour;
    };
    // In each case the button's frame, fill and arrow colours follow its state flags; idle it
    // draws only its arrow and the field-coloured frame around it.
    const TThemeColors& t = Windows7();
    const auto& b = t.Button;
    constexpr TColor field = Rgb(200, 100, 50);
    // A 40 x 20 toolbar item with a 12-pixel button: the button spans x 27..39 and the full height; a spin
    // button splits at y 10, its arrows around (33, 4) pointing up and (33, 15) pointing down; a drop-down
    // arrow lies around (33, 10).
    const Case cases[] = {
        {"idle drop-down frame", TEditButton::DropDown, 0, {39, 19}, field},
        {"idle drop-down left line", TEditButton::DropDown, 0, {26, 10}, field},
        {"idle drop-down inside", TEditButton::DropDown, 0, {33, 8}, Untouched},
        {"drop-down arrow", TEditButton::DropDown, 0, {33, 12}, b[BtnIdle].Text},
        {"drop-down arrow wing", TEditButton::DropDown, 0, {31, 10}, b[BtnIdle].Text},
        {"hot drop-down frame", TEditButton::DropDown, EditHot, {27, 0}, b[BtnHot].Frame},
        {"hot drop-down top", TEditButton::DropDown, EditHot, {33, 1}, t.B(2)},
        {"pushed drop-down top", TEditButton::DropDown, EditHot | EditPushed, {33, 1}, t.B(3)},
        {"pushed drop-down arrow", TEditButton::DropDown, EditHot | EditPushed, {33, 12}, b[BtnPushed].Text},
        {"disabled drop-down", TEditButton::DropDown, EditDisabled, {39, 19}, Untouched},
        {"upper half frame", TEditButton::Spin, 0, {39, 9}, field},
        {"lower half frame", TEditButton::Spin, 0, {27, 10}, field},
        {"up arrow tip", TEditButton::Spin, 0, {33, 3}, b[BtnIdle].Text},
        {"up arrow base", TEditButton::Spin, 0, {31, 5}, b[BtnIdle].Text},
        {"above the up arrow", TEditButton::Spin, 0, {33, 2}, Untouched},
        {"down arrow tip", TEditButton::Spin, 0, {33, 16}, b[BtnIdle].Text},
        {"down arrow base", TEditButton::Spin, 0, {35, 14}, b[BtnIdle].Text},
        {"below the down arrow", TEditButton::Spin, 0, {33, 17}, Untouched},
        {"pushed upper half", TEditButton::Spin, EditHot | EditPushed, {27, 0}, b[BtnPushed].Frame},
        {"pushed up arrow", TEditButton::Spin, EditHot | EditPushed, {33, 3}, b[BtnPushed].Text},
        {"hot lower half", TEditButton::Spin, EditHot | EditPushed, {27, 10}, b[BtnHot].Frame},
        {"hot down arrow", TEditButton::Spin, EditHot | EditPushed, {33, 16}, b[BtnHot].Text},
        {"pushed lower half", TEditButton::Spin, EditHot | EditLowerPushed, {39, 19}, b[BtnPushed].Frame},
        {"disabled spin arrow", TEditButton::Spin, EditDisabled, {33, 16}, b[BtnDisabled].Text},
        {"disabled spin frame", TEditButton::Spin, EditDisabled, {39, 19}, Untouched},
    };
    for (const Case& c : cases) {
        // The item is disabled exactly when the button state holds EditDisabled, so both agree.
        const TItemState item{.View = TView::Toolbar, .Enabled = !(c.state & EditDisabled)};
        const QImage image = Paint(40, 20, [&](QPainter& p) {
            // The middle braces give the button kind, a width of 12 pixels and the state flags.
            PaintEditFrame(p, t, QRect(0, 0, 40, 20), {c.button, 12, c.state}, item, field);
        });
        EXPECT_EQ(Pixel(image, c.point.x(), c.point.y()), Resolve(c.colour)) << c.name;
    }
    // A pushed half has its fill at the top and lightens toward the middle; a hot half the other way round.
    const QImage both = Paint(40, 20, [&](QPainter& p) {
        PaintEditFrame(p, t, QRect(0, 0, 40, 20), {TEditButton::Spin, 12, EditHot | EditPushed},
                       {.View = TView::Toolbar}, field);
    });
    // (29, 1) is near the top of the pushed upper half and (29, 11) just below the split at row
    // 10, at the top of the hot lower half; the pushed top must have less red.
    EXPECT_LT(Red(Pixel(both, 29, 1)), Red(Pixel(both, 29, 11)));
}

// A lifted image moves up and left by one pixel over a two-layer shadow; pushed, checked and
// disabled states stop the lift, but a pushed popup parent that is hot still lifts.
TEST(PaintingTest, AHoveredImageLiftsOverItsShadow) {
    struct Case {
        const char* name;
        TItemState item;
        bool lifted;
    };
    const Case cases[] = {
        {"idle", {}, false},
        {"hot", {.Hot = true}, true},
        {"reached by the keyboard", {.KeyboardHot = true}, true},
        {"hot and pushed", {.Pushed = true, .Hot = true}, false},
        {"hot popup parent", {.Pushed = true, .Hot = true, .PopupParent = true}, true},
        {"hot and checked", {.Hot = true, .Selected = true}, false},
        {"disabled", {.Enabled = false, .Hot = true}, false},
    };
    // The application must exist before the QPixmap below is made.
    test::TestApplication();
    QPixmap square(8, 8);
    square.fill(QColor(255, 0, 0));
    // TColor holds red in its low byte, so 0x0000FF is the same red as QColor(255, 0, 0).
    constexpr TColor red = 0x0000FF, white = 0xFFFFFF;
    for (const Case& c : cases) {
        // The image's place is x, y 4..11 on white.
        const QImage image = Paint(16, 16, [&](QPainter& p) {
            // A white background makes both the shadow and any uncovered pixel show.
            p.fillRect(0, 0, 16, 16, ::Qt::white);
            PaintImage(p, QRect(4, 4, 8, 8), square, c.item);
        });
        if (!c.lifted) {
            // Not lifted, the image covers exactly 4 to 11, and one pixel outside either corner
            // stays white.
            EXPECT_EQ(Pixel(image, 4, 4), red) << c.name;
            EXPECT_EQ(Pixel(image, 11, 11), red) << c.name;
            EXPECT_EQ(Pixel(image, 3, 3), white) << c.name;
            EXPECT_EQ(Pixel(image, 12, 12), white) << c.name;
            continue;
        }
        // Lifted, the image covers 3 to 10.
        EXPECT_EQ(Pixel(image, 3, 3), red) << c.name;
        EXPECT_EQ(Pixel(image, 10, 10), red) << c.name;
        // The shadow lies at the image's place and again one pixel right and down, darker where both are.
        const TColor once = Pixel(image, 11, 4), twice = Pixel(image, 11, 11);
        EXPECT_LT(Red(once), 255) << c.name;
        EXPECT_LT(Red(twice), Red(once)) << c.name;
        // (12, 12) is under the shifted shadow only, so it matches the single-shadow pixel.
        EXPECT_EQ(Pixel(image, 12, 12), once) << c.name;
        // Row 4 lies above the shifted shadow and x 12 past the first, so (12, 4) stays white.
        EXPECT_EQ(Pixel(image, 12, 4), white) << c.name;
    }
}

TEST(PaintingTest, DisabledImagesBecomeSilhouettesOfTheirDarkPixels) {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0));
    image.setPixelColor(1, 0, QColor(250, 250, 250));  // too bright: left out
    image.setPixelColor(2, 0, QColor(40, 80, 120, 0)); // transparent: left out
    image.setPixelColor(3, 0, QColor(180, 190, 150));  // brightness 182: taken
    // The silhouette colour, red in TColor layout, comes out as QColor(255, 0, 0) in every pixel
    // that is kept.
    const QImage silhouette = Silhouette(image, 0x0000FF);
    EXPECT_EQ(silhouette.pixelColor(0, 0), QColor(255, 0, 0));
    // Left-out pixels become fully transparent.
    EXPECT_EQ(silhouette.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(silhouette.pixelColor(2, 0).alpha(), 0);
    EXPECT_EQ(silhouette.pixelColor(3, 0), QColor(255, 0, 0));
}

} // namespace
} // namespace qfo
