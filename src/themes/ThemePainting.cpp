/*
 * Paints the themed parts of toolbars, menus, edits, status bars and check controls with QPainter
 * from one TThemeColors table. Each public painter first maps an item's TItemState to a colour row
 * through ButtonRow and ItemStateColors, then builds its shape from FillRect, FrameRect and
 * GlassGradient, so a ClNone colour anywhere leaves that layer unpainted. FrameRect shrinks its
 * rectangle in place, so painters frame first and fill the inner rest after it. Several painters
 * call each other: PaintButton draws the arrow of a split button, and PaintEditFrame hands its
 * button part to PaintEditButton.
 */
#include "themes/ThemePainting.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>

namespace qfo {

namespace {

// A polygon filled and outlined in one colour, without smoothing, so that it lands on whole pixels.
void FillPolygon(QPainter& p, const QPolygon& polygon, TColor c) {
    // The painter state is saved and restored so that the caller's pen, brush and antialiasing
    // survive the call.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ToQColor(c));
    p.setBrush(ToQColor(c));
    p.drawPolygon(polygon);
    p.restore();
}

} // namespace

// The checks run in priority order, so a disabled item ignores every other flag, a popup parent
// wins over pushed, and pushed wins over selected; for example an enabled item that is both pushed
// and selected gets BtnPushed, and a selected item reached by the keyboard gets BtnSelectedHot.
int ButtonRow(const TItemState& item) {
    if (!item.Enabled)
        return item.KeyboardHot ? BtnDisabledHot : BtnDisabled;
    if (item.PopupParent)
        return BtnPopup;
    if (item.Pushed)
        return BtnPushed;
    if (item.Selected)
        return item.Hot || item.KeyboardHot ? BtnSelectedHot : BtnSelected;
    return item.Hot || item.KeyboardHot ? BtnHot : BtnIdle;
}

// The row number indexes the eight-entry button table directly, so it relies on TButtonRow
// counting from 0 to 7 in the table's order.
TStateColors ButtonStateColors(const TThemeColors& t, const TItemState& item) {
    return t.Button[static_cast<std::size_t>(ButtonRow(item))];
}

TStateColors ItemStateColors(const TThemeColors& t, const TItemState& item) {
    // Popup items have only four rows: hot comes from the mouse or the keyboard, while a disabled
    // item turns hot only through the keyboard.
    if (item.View == TView::Popup) {
        const bool hot = item.Hot || item.KeyboardHot;
        const int row =
            !item.Enabled ? (item.KeyboardHot ? MenuDisabledHot : MenuDisabled) : (hot ? MenuHot : MenuIdle);
        return t.MenuItem[static_cast<std::size_t>(row)];
    }
    TStateColors c = ButtonStateColors(t, item);
    // On the Modern Light menu bar an idle item takes base colour 1 for fill, text and frame
    // alike, and every other state takes the idle button row instead of its own.
    if (t.Kind == TThemeKind::ModernLight && item.View == TView::MenuBar) {
        if (ButtonRow(item) == BtnIdle)
            return {t.B(1), t.B(1), t.B(1)};
        return t.Button[BtnIdle];
    }
    return c;
}

void FillRect(QPainter& p, const QRect& r, TColor c) {
    if (c != ClNone && r.isValid())
        p.fillRect(r, ToQColor(c));
}

void FrameRect(QPainter& p, QRect& r, TColor c) {
    // The four one-pixel strips cover the outer ring of r; when r is one pixel wide or high the
    // strips simply overlap.
    if (c != ClNone && r.isValid()) {
        const QColor q = ToQColor(c);
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), q);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), q);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), q);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), q);
    }
    // The shrink happens even when nothing was painted, so callers can rely on r moving in by one
    // pixel on each side whatever the colour.
    r.adjust(1, 1, -1, -1);
}

void GlassGradient(QPainter& p, const QRect& r, TColor middle, bool vertical, TColor edge) {
    if (middle == ClNone || edge == ClNone || !r.isValid())
        return;
    // Resolve turns both colours into concrete values before their channels are read.
    const TColor c1 = Resolve(middle), c2 = Resolve(edge);
    const auto channels = [](TColor c) { return std::array<int, 3>{Red(c), Green(c), Blue(c)}; };
    const auto a = channels(c1), b = channels(c2);
    std::array<int, 3> m{};
    // The overshoot colour m is the middle colour when the middle's red is above the edge's;
    // otherwise it lies beyond the middle, 15/8 of the way from edge to middle, and the choice for
    // all three channels hangs on the red comparison alone.
    for (std::size_t i = 0; i < 3; ++i)
        m[i] = Red(c1) > Red(c2) ? a[i] : b[i] + 15 * (a[i] - b[i]) / 8;
    const int span = std::max((vertical ? r.height() : r.width()) - 1, 1);
    const int half = span / 2;
    // The second bound stops a one-pixel run after its single line, since span is raised to 1 even
    // then.
    for (int i = 0; i <= span && i < (vertical ? r.height() : r.width()); ++i) {
        std::array<int, 3> c{};
        for (std::size_t k = 0; k < 3; ++k)
            c[k] = i < half ? b[k] + (a[k] - b[k]) * i / half : std::max(m[k] + (a[k] - m[k]) * i / span, 0);
        // The clamps matter for the second phase, where the overshoot can leave the 0..255 range.
        const QColor q(std::min(c[0], 255), std::min(c[1], 255), std::min(c[2], 255));
        if (vertical)
            p.fillRect(QRect(r.left(), r.top() + i, r.width(), 1), q);
        else
            p.fillRect(QRect(r.left() + i, r.top(), 1, r.height()), q);
    }
}

void PaintToolbarFrame(QPainter& p, const TThemeColors& t, QRect r, bool menuBar) {
    // The glass look belongs to Windows 7 toolbars only; menu bars and the Modern themes get a
    // flat fill.
    if (menuBar || t.Kind != TThemeKind::Windows7) {
        FillRect(p, r, menuBar ? t.MenuBarColor : t.ToolbarColor);
        return;
    }
    // A bar wider than high gets a top-to-bottom gradient with its edge lines along the bottom and
    // a shaded right end; a vertical bar swaps the roles.
    const bool wide = r.width() > r.height();
    GlassGradient(p, r, t.B(3), wide, t.B(2));
    if (wide) {
        GlassGradient(p, QRect(r.right(), r.top(), 1, r.height()), t.EdgeColor, true, t.B(1));
        FillRect(p, QRect(r.left(), r.bottom(), r.width(), 1), t.EdgeColor);
    } else {
        GlassGradient(p, QRect(r.left(), r.bottom(), r.width(), 1), t.EdgeColor, false, t.B(3));
        FillRect(p, QRect(r.right(), r.top(), 1, r.height()), t.EdgeColor);
    }
    // The three single pixels set the corners, base colour 1 at the top-left and at the far end of
    // the leading edge and base colour 3 at the bottom-right, drawn last so they cover the edge
    // lines.
    FillRect(p, QRect(r.topLeft(), QSize(1, 1)), t.B(1));
    FillRect(p, QRect(wide ? r.topRight() : r.bottomLeft(), QSize(1, 1)), t.B(1));
    FillRect(p, QRect(r.bottomRight(), QSize(1, 1)), t.B(3));
}

void PaintButton(QPainter& p, const TThemeColors& t, QRect r, const TItemState& item) {
    const TStateColors c = ButtonStateColors(t, item);
    // The arrow part widens one column to the left, so its frame takes in the column just left of
    // its rectangle.
    if (item.ArrowPart)
        r.adjust(-1, 0, 0, 0);
    // The frame shrinks r, so the gradients and the arrow below work on the inner area.
    FrameRect(p, r, c.Frame);
    // A horizontal bar's buttons get a top-to-bottom gradient, a vertical bar's a left-to-right
    // one.
    const bool horizontalBar = !item.Vertical;
    // Selected items outside popups always show their fill; otherwise only an enabled item under
    // the mouse gets a fill, and other states show at most their frame.
    if (item.Selected && item.View != TView::Popup)
        GlassGradient(p, r, c.Fill, horizontalBar, t.B(2));
    else if (item.Hot && item.Enabled) {
        // Pushed swaps the colours, base colour 2 in the middle and base colour 3 at the ends; the
        // arrow part of a vertical split button fills only its first column.
        if (item.Pushed)
            GlassGradient(p, r, t.B(2), horizontalBar, t.B(3));
        else if (item.ArrowPart && item.Vertical)
            FillRect(p, QRect(r.left(), r.top(), 1, r.height()), c.Fill);
        else
            GlassGradient(p, r, c.Fill, horizontalBar, t.B(2));
    }
    if (item.ArrowPart)
        PaintDropDownArrow(p, t, r, item);
}

void PaintDropDownArrow(QPainter& p, const TThemeColors& t, const QRect& r, const TItemState& item) {
    // The colour comes from ItemStateColors, so the arrow follows the popup table for popup items
    // and the button table elsewhere; a ClNone text colour draws nothing.
    const TColor text = ItemStateColors(t, item).Text;
    if (text == ClNone)
        return;
    // The centre rounds up: for left 0 and right 9 it is x 5. The horizontal form points down,
    // four pixels wide and two high; the vertical form points left.
    const int x = (r.left() + r.right() + 1) / 2, y = (r.top() + r.bottom() + 1) / 2;
    const QPolygon triangle = item.Vertical
                                  ? QPolygon({QPoint(x, y + 2), QPoint(x, y - 2), QPoint(x - 2, y)})
                                  : QPolygon({QPoint(x - 2, y), QPoint(x + 2, y), QPoint(x, y + 2)});
    FillPolygon(p, triangle, text);
}

void PaintToolbarSeparator(QPainter& p, const TThemeColors& t, const QRect& r, bool horizontal) {
    // The separator is a pair of one-pixel lines: the constant-coloured one on the centre line
    // from 4 in to 2 short of the far end, and the base colour 3 one just before it from 3 in to 3
    // short, so the two are offset by a pixel at each end.
    if (horizontal) {
        const int y = (r.top() + r.bottom() + 1) / 2;
        FillRect(p, QRect(QPoint(r.left() + 4, y), QPoint(r.right() - 2, y)), 0xFFFFFF);
        FillRect(p, QRect(QPoint(r.left() + 3, y - 1), QPoint(r.right() - 3, y - 1)), t.B(3));
    } else {
        const int x = (r.left() + r.right() + 1) / 2;
        FillRect(p, QRect(QPoint(x, r.top() + 4), QPoint(x, r.bottom() - 2)), 0xFFFFFF);
        FillRect(p, QRect(QPoint(x - 1, r.top() + 3), QPoint(x - 1, r.bottom() - 3)), t.B(3));
    }
}

void PaintPopupFrame(QPainter& p, const TThemeColors& t, QRect r, const QRect& parentItem) {
    // outer keeps the full rectangle, since FrameRect shrinks r before the fill.
    const QRect outer = r;
    FrameRect(p, r, t.PopupFrameColor);
    FillRect(p, r, t.PopupColor);
    if (!parentItem.isValid())
        return;
    // Where the parent item touches an edge, that stretch less a pixel at each end joins the two shapes.
    const int left = std::max(parentItem.left(), outer.left()) + 1;
    const int right = std::min(parentItem.right(), outer.right()) - 1;
    const int top = std::max(parentItem.top(), outer.top()) + 1;
    const int bottom = std::min(parentItem.bottom(), outer.bottom()) - 1;
    // Touching counts both when the item lies just outside the edge and when it overlaps it by its
    // last pixel: with outer.top() 0, an item whose bottom is -1 or 0 opens the top edge, and for
    // an item from x 10 to 40 the joined stretch runs from x 11 to 39. Only the first matching
    // edge is opened.
    if (parentItem.bottom() + 1 == outer.top() || parentItem.bottom() == outer.top())
        FillRect(p, QRect(QPoint(left, outer.top()), QPoint(right, outer.top())), t.ToolbarColor);
    else if (parentItem.top() - 1 == outer.bottom() || parentItem.top() == outer.bottom())
        FillRect(p, QRect(QPoint(left, outer.bottom()), QPoint(right, outer.bottom())), t.ToolbarColor);
    else if (parentItem.right() + 1 == outer.left() || parentItem.right() == outer.left())
        FillRect(p, QRect(QPoint(outer.left(), top), QPoint(outer.left(), bottom)), t.ToolbarColor);
    else if (parentItem.left() - 1 == outer.right() || parentItem.left() == outer.right())
        FillRect(p, QRect(QPoint(outer.right(), top), QPoint(outer.right(), bottom)), t.ToolbarColor);
}

void PaintMenuItemFrame(QPainter& p, const TThemeColors& t, const QRect& r, int columnWidth,
                        const TItemState& item) {
    const TStateColors c = ItemStateColors(t, item);
    // A row without its own fill takes the popup colour, so every item covers the popup background
    // fully.
    FillRect(p, r, c.Fill == ClNone ? t.PopupColor : c.Fill);
    // The image column is a left-to-right gradient with base colour 2 at its sides and base colour
    // 3 in its middle; with a column width of 22 it spans x left+1 to left+24.
    GlassGradient(p, QRect(QPoint(r.left() + 1, r.top()), QPoint(r.left() + 2 + columnWidth, r.bottom())),
                  t.B(3), false, t.B(2));
    // The hover frame is inset two pixels on the left and one on the right, so it leaves the
    // column's outer edge visible.
    PaintItemFrame(p, t, r.adjusted(2, 0, -1, 0), item);
}

void PaintSubmenuArrow(QPainter& p, TColor text, const QRect& r, int checkWidth) {
    // The arrow's back sits two thirds of the check width in from the right edge: with checkWidth
    // 16 that is right - 10 (32 / 3 = 10 in integer division); it points right, three pixels long
    // and six high.
    const int x = r.right() + 1 - 2 * checkWidth / 3 - 1, y = (r.top() + r.bottom() + 1) / 2;
    FillPolygon(p, QPolygon({QPoint(x, y - 3), QPoint(x, y + 3), QPoint(x + 3, y)}), text);
}

void PaintMenuSeparator(QPainter& p, const TThemeColors& t, const QRect& r, int columnWidth) {
    FillRect(p, r, t.PopupColor);
    GlassGradient(p, QRect(QPoint(r.left() + 1, r.top()), QPoint(r.left() + 2 + columnWidth, r.bottom())),
                  t.B(3), false, t.B(2));
    const int y = (r.top() + r.bottom() + 1) / 2;
    // The line starts 9 pixels past the image column's width and ends 2 short of the right, on the
    // rounded-up middle row.
    FillRect(p, QRect(QPoint(r.left() + columnWidth + 9, y), QPoint(r.right() - 2, y)), t.SeparatorColor);
}

void PaintCheckMark(QPainter& p, const TThemeColors& t, const QRect& r, const TItemState& item) {
    // The mark takes the button table's text colour, even inside a popup.
    const TColor pen = ButtonStateColors(t, item).Text;
    if (pen == ClNone)
        return;
    // The offsets place the mark left of and below the centre; the polygon is only outlined, with
    // no brush, and traces a tick about two pixels thick rising to the right.
    const int x = (r.left() + r.right() + 1) / 2 - 2, y = (r.top() + r.bottom() + 1) / 2 + 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ToQColor(pen));
    p.setBrush(::Qt::NoBrush);
    p.drawPolygon(QPolygon({QPoint(x - 2, y - 2), QPoint(x, y), QPoint(x + 4, y - 4), QPoint(x + 4, y - 3),
                            QPoint(x, y + 1), QPoint(x - 2, y - 1), QPoint(x - 2, y - 2)}));
    p.restore();
}

bool PaintItemFrame(QPainter& p, const TThemeColors& t, QRect r, const TItemState& item) {
    const TStateColors c = ItemStateColors(t, item);
    // The gradient is only for an enabled item under the mouse or the keyboard, while the frame is
    // attempted in every state.
    if (item.Enabled && (item.Hot || item.KeyboardHot))
        GlassGradient(p, r, c.Fill, true, t.B(2));
    FrameRect(p, r, c.Frame);
    return c.Frame != ClNone;
}

namespace {

// The frame of an idle button on a toolbar: the field colour around it and one column left of it.
void PaintFieldFrame(QPainter& p, QRect r, TColor field) {
    // The column just left of r takes the field colour too; r itself is a copy, so the caller's
    // rectangle stays unshrunk.
    FillRect(p, QRect(r.left() - 1, r.top(), 1, r.height()), field);
    FrameRect(p, r, field);
}

} // namespace

void PaintEditFrame(QPainter& p, const TThemeColors& t, const QRect& r, const TEditInfo& edit,
                    const TItemState& item, TColor field) {
    constexpr int Margin = 1; // between the item's frame and the edit's own
    // The item's hover frame goes on the full rectangle first; everything after it lies one Margin
    // inside.
    PaintItemFrame(p, t, r, item);
    QRect area = r.adjusted(Margin, Margin, -Margin, -Margin);
    // A disabled edit gets a frame in the disabled text colour, which also moves area in by one
    // pixel.
    if (!item.Enabled)
        FrameRect(p, area, t.Button[BtnDisabled].Text);
    // The field reaches one column into the button, so that the two share an edge.
    if (edit.Button != TEditButton::None)
        area.setRight(area.right() + 1 - edit.ButtonWidth);
    const bool toolbar = item.View == TView::Toolbar;
    const TColor itemFrame = ItemStateColors(t, item).Frame;
    // A disabled edit steps in one more pixel unpainted, matching the inset an enabled frame
    // gives; an enabled ring takes the field colour on toolbars or when an item frame is painted,
    // and base colour 1 otherwise.
    if (!item.Enabled)
        area.adjust(1, 1, -1, -1);
    else if (toolbar || itemFrame != ClNone)
        FrameRect(p, area, field);
    else
        FrameRect(p, area, t.B(1));
    // Only an enabled edit fills its field; a disabled one leaves whatever the item frame painted.
    if (item.Enabled) {
        FillRect(p, area, field);
        // With neither a toolbar nor an item frame, the ring one pixel inside r is repainted in
        // base colour 1 across the full width, button part included, after the field fill.
        if (!toolbar && itemFrame == ClNone) {
            QRect inner = r.adjusted(1, 1, -1, -1);
            FrameRect(p, inner, t.B(1));
        }
    }
    if (edit.Button == TEditButton::None)
        return;
    // The button starts ButtonWidth - 1 columns before the inner right edge: with inner right 99
    // and ButtonWidth 16 its left is 84, the same column where the trimmed field ends.
    QRect button = r.adjusted(Margin, Margin, -Margin, -Margin);
    button.setLeft(button.right() + 1 - edit.ButtonWidth);
    PaintEditButton(p, t, button, edit, item, field);
}

void PaintEditButton(QPainter& p, const TThemeColors& t, QRect r, const TEditInfo& edit, TItemState item,
                     TColor field) {
    // The button area grows by one pixel upward, right and down, reaching over the Margin that
    // PaintEditFrame leaves around it.
    r.adjust(0, -1, 1, 1);
    const bool disabled = edit.ButtonState & EditDisabled, hot = edit.ButtonState & EditHot;
    const bool toolbar = item.View == TView::Toolbar;
    // A hot button makes the whole item state hot, which feeds PaintButton and the colour rows
    // below.
    if (hot)
        item.Hot = true;
    if (edit.Button == TEditButton::DropDown) {
        // The button face appears only when enabled and hot or pushed, a plain toolbar edit gets
        // the field-coloured frame instead, and the arrow is drawn in every case.
        item.Pushed = edit.ButtonState & EditPushed;
        if (!disabled && (hot || item.Pushed))
            PaintButton(p, t, r, item);
        else if (!disabled && toolbar)
            PaintFieldFrame(p, r, field);
        PaintDropDownArrow(p, t, r, item);
        return;
    }
    if (edit.Button != TEditButton::Spin)
        return;
    const int middle = (r.top() + r.bottom() + 2) / 2;
    const QRect halves[] = {QRect(QPoint(r.left(), r.top()), QPoint(r.right(), middle - 1)),
                            QRect(QPoint(r.left(), middle), r.bottomRight())};
    for (int lower = 0; lower < 2; ++lower) {
        QRect half = halves[lower];
        TItemState state = item;
        // Each half has its own pushed bit, EditPushed for the upper and EditLowerPushed for the
        // lower, while hot and disabled apply to both.
        state.Pushed = edit.ButtonState & (lower ? EditLowerPushed : EditPushed);
        const TStateColors c = ButtonStateColors(t, state);
        if (!disabled) {
            // A pushed half has base colour 2 in the middle and its fill at the ends; a hot one
            // the reverse.
            if (state.Pushed)
                GlassGradient(p, half, t.B(2), true, c.Fill);
            else if (hot)
                GlassGradient(p, half, c.Fill, true, t.B(2));
            // Only a pushed or hot half gets its row's frame; an idle half on a toolbar gets the
            // field frame, and elsewhere nothing.
            if (state.Pushed || hot)
                FrameRect(p, half, c.Frame);
            else if (toolbar)
                PaintFieldFrame(p, half, field);
        }
        // Small triangles, the upper pointing up, the lower down.
        const QRect& whole = halves[lower];
        // FrameRect has shrunk half, so the arrow is centred on the untouched entry of halves
        // instead.
        const int x = (whole.left() + whole.right() + 1) / 2;
        // The lower arrow's y rounds up and the upper's down, and tip flips the triangle: in the
        // upper half the base lies at y + 1 and the apex at y - 1.
        const int y = (whole.top() + whole.bottom() + lower) / 2, tip = lower ? 1 : -1;
        const QPolygon arrow({QPoint(x - 2, y - tip), QPoint(x + 2, y - tip), QPoint(x, y + tip)});
        const TColor text = ItemStateColors(t, state).Text;
        if (text != ClNone)
            FillPolygon(p, arrow, text);
    }
}

void PaintImage(QPainter& p, const QRect& r, const QPixmap& image, const TItemState& item) {
    // Lifted means enabled, hot by mouse or keyboard, not selected, and not pushed unless it is a
    // popup parent; any other state draws the image plainly at r's top-left.
    const bool lifted = item.Enabled && (item.Hot || item.KeyboardHot) && !item.Selected &&
                        (!item.Pushed || item.PopupParent);
    if (!lifted) {
        p.drawPixmap(r.topLeft(), image);
        return;
    }
    // The shadow darkens what lies under the image's shape.
    QPixmap shadow(image.size());
    // The shadow takes the image's device pixel ratio so that it covers the same logical area on
    // high-density screens.
    shadow.setDevicePixelRatio(image.devicePixelRatio());
    shadow.fill(::Qt::transparent);
    QPainter shape(&shadow);
    shape.drawPixmap(0, 0, image);
    // SourceIn keeps the image's alpha and replaces its colour with black at alpha 64, giving a
    // translucent copy of its shape.
    shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shape.fillRect(shadow.rect(), QColor(0, 0, 0, 64));
    shape.end();
    // The shadow is drawn twice, at the origin and one pixel down-right, so where the two overlap
    // it darkens more; the image goes last, one pixel up-left, so it sits on top.
    p.drawPixmap(r.topLeft(), shadow);
    p.drawPixmap(r.topLeft() + QPoint(1, 1), shadow);
    p.drawPixmap(r.topLeft() - QPoint(1, 1), image);
}

void PaintStatusBar(QPainter& p, const TThemeColors& t, const QRect& r) {
    // The top line in base colour 5 and the line under it in base colour 2 are painted after the
    // gradient, so they cover its first two rows.
    GlassGradient(p, r, t.B(3), true, t.B(2));
    FillRect(p, QRect(r.left(), r.top(), r.width(), 1), t.B(5));
    FillRect(p, QRect(r.left(), r.top() + 1, r.width(), 1), t.B(2));
}

void PaintStatusBarSeparator(QPainter& p, const TThemeColors& t, const QRect& r, int part) {
    // right and bottom are one past the rectangle; part 2 puts the lines at that outside column,
    // any other part three columns left of it. The base colour 4 line spans from 4 below the top
    // to 3 above the bottom edge, and the highlight line beside it is shifted one pixel down.
    const int right = r.right() + 1, bottom = r.bottom() + 1;
    const int x = part == 2 ? right : right - 3;
    FillRect(p, QRect(QPoint(x, r.top() + 4), QPoint(x, bottom - 4)), t.B(4));
    FillRect(p, QRect(QPoint(x + 1, r.top() + 5), QPoint(x + 1, bottom - 3)), ClBtnHighlight);
}

void PaintCheckControl(QPainter& p, const TThemeColors& t, QRect r, int state, bool radio) {
    // Disabled cancels hot and pushed; pushed outranks hot for frame and fill, and for the mark
    // the order is disabled, pushed, mixed, hot, idle.
    const bool checked = state & CheckChecked, mixed = state & CheckMixed, disabled = state & CheckDisabled;
    const bool hot = !disabled && (state & CheckHot), pushed = !disabled && (state & CheckPushed);
    const auto& b = t.Button;
    const TColor border = pushed ? b[BtnPushed].Frame : hot ? b[BtnHot].Frame : t.B(4);
    const TColor fill = disabled ? ClNone : pushed ? b[BtnPushed].Fill : hot ? b[BtnHot].Fill : ClNone;
    const TColor mark = disabled ? b[BtnDisabled].Text
                        : pushed ? b[BtnPushed].Text
                        : mixed  ? t.B(4)
                        : hot    ? b[BtnHot].Text
                                 : b[BtnIdle].Text;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(border == ClNone ? QPen(::Qt::NoPen) : QPen(ToQColor(border)));
    // A mixed, enabled, unfilled box gets a dotted brush of base colour 1 over a window-coloured
    // fill.
    if (fill != ClNone)
        p.setBrush(ToQColor(fill));
    else if (mixed && !disabled)
        p.setBrush(QBrush(ToQColor(t.B(1)), ::Qt::Dense4Pattern));
    else
        p.setBrush(::Qt::NoBrush);
    // The window colour goes down first so that the pattern brush's gaps show it instead of
    // whatever lay under the box.
    if (mixed && !disabled && fill == ClNone)
        FillRect(p, r.adjusted(1, 1, -1, -1), ClWindow);
    // The shape is one pixel smaller because QPainter's one-pixel outline of a rectangle covers
    // width + 1 columns.
    const QRect shape = r.adjusted(0, 0, -1, -1);
    if (radio)
        p.drawEllipse(shape);
    else
        p.drawRect(shape);
    // The mark goes inside the outline: a checked radio gets a dot inset 3 from the left and top
    // and 4 from the right and bottom, and a checked or mixed box gets a filled tick.
    r.adjust(1, 1, -1, -1);
    p.setPen(ToQColor(mark));
    p.setBrush(ToQColor(mark));
    if (radio && checked) {
        p.drawEllipse(r.adjusted(3, 3, -4, -4));
    } else if (!radio && (checked || mixed)) {
        const int x = (r.left() + r.right() + 1) / 2 - 1, y = (r.top() + r.bottom() + 1) / 2 + 1;
        p.drawPolygon(QPolygon({QPoint(x - 2, y), QPoint(x, y + 2), QPoint(x + 4, y - 2),
                                QPoint(x + 4, y - 4), QPoint(x, y), QPoint(x - 2, y - 2), QPoint(x - 2, y)}));
    }
    p.restore();
}

void PaintScrollButton(QPainter& p, const TThemeColors& t, QRect r, bool hot, TArrow direction) {
    const TStateColors& row = t.Button[hot ? BtnHot : BtnIdle];
    // s is three quarters of half the shorter side: a 20 x 12 button gives min(10, 6) = 6 and s =
    // 18 / 4 = 4, so an up or down arrow is 8 wide and 4 high.
    const int s = std::min(r.width() / 2, r.height() / 2) * 3 / 4;
    // The centre is taken before FrameRect shrinks r, so the arrow stays centred on the whole
    // button.
    const QPoint c((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2);
    // An idle button takes base colour 4 for its frame and base colour 1 for its fill rather than
    // the idle row; only the text colour comes from the row in both states.
    FrameRect(p, r, hot ? row.Frame : t.B(4));
    FillRect(p, r, hot ? row.Fill : t.B(1));
    QPolygon triangle;
    switch (direction) {
    case TArrow::Up:
        triangle = {QPoint(c.x() - s, c.y() + s / 2), QPoint(c.x() + s, c.y() + s / 2),
                    QPoint(c.x(), c.y() - s / 2)};
        break;
    case TArrow::Down:
        triangle = {QPoint(c.x() - s, c.y() - s / 2), QPoint(c.x() + s, c.y() - s / 2),
                    QPoint(c.x(), c.y() + s / 2)};
        break;
    case TArrow::Left:
        triangle = {QPoint(c.x() + s / 2, c.y() - s), QPoint(c.x() + s / 2, c.y() + s),
                    QPoint(c.x() - s / 2, c.y())};
        break;
    case TArrow::Right:
        triangle = {QPoint(c.x() - s / 2, c.y() - s), QPoint(c.x() - s / 2, c.y() + s),
                    QPoint(c.x() + s / 2, c.y())};
        break;
    }
    FillPolygon(p, triangle, row.Text);
}

void PaintSizeGrip(QPainter& p, const TThemeColors& t, const QRect& r) {
    const int right = r.right() + 1, bottom = r.bottom() + 1;
    // Six dot positions, measured from one past the bottom-right corner, form a staircase of
    // three, two and one dots.
    const QPoint dots[] = {{right - 12, bottom - 4}, {right - 8, bottom - 4}, {right - 4, bottom - 4},
                           {right - 8, bottom - 8},  {right - 4, bottom - 8}, {right - 4, bottom - 12}};
    const auto dot = [&](int x, int y, TColor c) { FillRect(p, QRect(x, y, 1, 1), c); };
    // Each dot is seven pixels: a 2 x 2 core blending base colour 1 toward base colour 4 with
    // rising weights, and three pixels below and right of it blending toward the highlight colour.
    for (const QPoint& d : dots) {
        const int x = d.x(), y = d.y();
        dot(x, y, MixNearest(t.B(1), t.B(4), 16));
        dot(x, y + 1, MixNearest(t.B(1), t.B(4), 32));
        dot(x + 1, y, MixNearest(t.B(1), t.B(4), 48));
        dot(x + 1, y + 1, MixNearest(t.B(1), t.B(4), 64));
        dot(x + 1, y + 2, MixNearest(t.B(1), ClBtnHighlight, 72));
        dot(x + 2, y + 1, MixNearest(t.B(1), ClBtnHighlight, 96));
        dot(x + 2, y + 2, MixNearest(t.B(1), ClBtnHighlight, 128));
    }
}

QImage Silhouette(const QImage& image, TColor colour) {
    constexpr int Brightness = 192; // on the scale of (red x 76 + green x 150 + blue x 30) >> 8
    // The result is a new ARGB32 image of the same size and pixel ratio, transparent wherever a
    // pixel is left out.
    QImage result(image.size(), QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(::Qt::transparent);
    const QColor ink = ToQColor(colour);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only pixels at least half opaque and darker than the threshold take the ink; the
            // weights add up to 256, so grey 100 gives 100 and is inked, while grey 200 gives 200
            // and is left out.
            if (c.alpha() >= 128 && (c.red() * 76 + c.green() * 150 + c.blue() * 30) >> 8 < Brightness)
                result.setPixelColor(x, y, ink);
        }
    return result;
}

void PaintCaptionStrip(QPainter& p, const TThemeColors& t, const QRect& r) {
    // Modern Dark paints base colour 2 flat, Modern Light the active floating toolbar's caption
    // fill, and Windows 7 a vertical glass gradient.
    if (t.Kind == TThemeKind::ModernDark)
        FillRect(p, r, t.B(2));
    else if (t.Kind == TThemeKind::ModernLight)
        FillRect(p, r, t.FloatingToolbar[0].Fill);
    else
        GlassGradient(p, r, t.B(3), true, t.B(2));
}

} // namespace qfo
